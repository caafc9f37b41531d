#pragma once

#include <memory>
#include <vector>

#include "display/DisplayObject.h"

namespace display {

// A display object with an ordered list of children, drawn first to last
// (the last on top) and hit-tested last to first.
//
// Adding an object that has a parent moves it here. Children learn of it by
// "added" (and "addedToStage" for them and everything below them when this
// container is on stage), and of their removal by "removedFromStage" and
// "removed", sent while they are still in place.
class DisplayObjectContainer : public DisplayObject {
  public:
    ~DisplayObjectContainer() override;

    DisplayObject* addChild(std::shared_ptr<DisplayObject> child);
    // Throws std::out_of_range for an index outside 0..numChildren().
    DisplayObject* addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Returns the removed child (null when it was not a child), released
    // when `dispose`.
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child, bool dispose = false);
    std::shared_ptr<DisplayObject> removeChildAt(int index, bool dispose = false);
    // Removes the children from `begin` to `end` inclusive (-1: the last).
    void removeChildren(int begin = 0, int end = -1, bool dispose = false);

    int numChildren() const { return static_cast<int>(children_.size()); }
    // Throws std::out_of_range for an index outside the children.
    const std::shared_ptr<DisplayObject>& getChildAt(int index) const;
    DisplayObject* getChildByName(const std::string& name) const;
    // -1 when `child` is not a child.
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(const DisplayObject* child, int index);
    // True for this container itself and for anything below it.
    bool contains(const DisplayObject* object) const;
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    raster::Rect getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(raster::Point local) override;
    void render(Painter& painter, double parentAlpha) override;
    // Releases every child, then itself.
    void dispose() override;

  private:
    void checkIndex(int index, int limit, const char* where) const;

    std::vector<std::shared_ptr<DisplayObject>> children_;
};

}  // namespace display
