#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "display/Image.h"
#include "display/Sprite.h"
#include "display/TextField.h"

// The message bubble: white text centred on a coloured ellipse or rectangle,
// complete when made. Whoever shows it centres it and takes it away.
class MsgPopup : public display::Sprite {
  public:
    explicit MsgPopup(const std::string& txt, const std::string& fontName = "Helvetica",
                      int fontsize = 18, bool bgPresent = true, int bgForm = 0,
                      std::uint32_t bgColor = 0x87D1FF, bool txtBold = false);

    // Also frees the background's texture.
    void dispose() override;

    const std::shared_ptr<display::Image>& background() const { return background_; }
    const std::shared_ptr<display::TextField>& textField() const { return text_; }

  private:
    std::shared_ptr<display::Image> background_;
    std::shared_ptr<display::TextField> text_;
};
