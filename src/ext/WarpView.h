#pragma once

#include <string>

#include "ext/IconStrip.h"

// The preset strip: one icon for each caricature preset; entry i stands for
// preset id i + 1. Every change of its selection sends "NewWarp" (not
// bubbling) with the entry's index.
class WarpView : public IconStrip {
  public:
    static inline const std::string NEW_WARP = "NewWarp";
    static constexpr int NUM_PRESETS = 13;

    WarpView();

  protected:
    void onSelectionChange(int index) override;
};
