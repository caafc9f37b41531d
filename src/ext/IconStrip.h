#pragma once

#include <memory>
#include <string>
#include <vector>

#include "display/Sprite.h"
#include "ui/List.h"

// What the editor's two strips share: a container holding one horizontally
// scrolling list of icons, built when the strip is first added to the stage
// and laid out again on every stage resize, which reports each change of the
// list's selection to the strip. The selected entry wears the mark
// "strip_selected" over its icon.
class IconStrip : public display::Sprite {
  public:
    static inline const std::string SELECTED_MARK = "strip_selected";

    ~IconStrip() override;

    // Shows entry `index` (or, with -1, none) as the chosen one without
    // reporting it; before the list exists it is shown once the list is
    // built.
    void showSelected(int index);

    // Stops reporting the list's selection changes; safe before the list exists.
    void removeListeners();
    // Releases the list and stops following the stage's resizes; safe before
    // the list exists and when repeated.
    void dispose() override;

    const std::shared_ptr<ui::List>& list() const { return _list; }

  protected:
    // The entries' textures, taken by name from the app's assets, in list order.
    explicit IconStrip(std::vector<std::string> textureNames);

    virtual void onSelectionChange(int index) = 0;

    std::shared_ptr<ui::List> _list;

  private:
    void onAddedToStage();
    void layout();
    void stopFollowingStage();

    std::vector<std::string> textureNames_;
    std::weak_ptr<display::DisplayObject> stage_;
    int shownSelected_ = -1;
    bool quiet_ = false;
};
