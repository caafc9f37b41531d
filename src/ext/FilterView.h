#pragma once

#include <string>

#include "ext/IconStrip.h"

// The effect strip: one thumbnail for each effect chain; entry i is effect
// id i. A selection that differs from the last one reported sends
// "NewFilter" (not bubbling) with the effect id.
class FilterView : public IconStrip {
  public:
    static inline const std::string NEW_FILTER = "NewFilter";

    FilterView();

  protected:
    void onSelectionChange(int index) override;

  private:
    int _curSelected = -1;
};
