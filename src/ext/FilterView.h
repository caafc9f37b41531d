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

    // Forgets the last choice: no entry shows selected, and the next choice
    // of any entry, the last one included, is reported. Nothing is sent.
    void clearSelection();
    // Shows effect `id` as the last choice without reporting it, so that
    // choosing it again sends nothing either.
    void showChosen(int id);

  protected:
    void onSelectionChange(int index) override;

  private:
    int _curSelected = -1;
};
