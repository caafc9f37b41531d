#pragma once

#include <memory>
#include <string>

#include "display/BlendMode.h"
#include "display/Transform.h"
#include "raster/Geometry.h"
#include "runtime/EventDispatcher.h"

namespace display {

class DisplayObjectContainer;
class Painter;
class Stage;

// A node of the display tree: placement, opacity, visibility, touchability,
// blend mode and name, bounds in any object's space, and bubbling events
// through its parents.
//
// Objects are shared (std::shared_ptr); a parent holds its children and a
// child keeps a plain pointer back to its parent. Subclasses supply what they
// draw (render) and the area they cover in their own space (localBounds);
// the placement lives in Transform, hit-testing in hitTest.
class DisplayObject : public runtime::EventDispatcher,
                      public std::enable_shared_from_this<DisplayObject> {
  public:
    DisplayObject() = default;
    ~DisplayObject() override;

    double x() const { return transform_.x; }
    double y() const { return transform_.y; }
    void setX(double value) { transform_.x = value, changed(); }
    void setY(double value) { transform_.y = value, changed(); }
    void setPosition(double x, double y) { transform_.x = x, transform_.y = y, changed(); }
    double pivotX() const { return transform_.pivotX; }
    double pivotY() const { return transform_.pivotY; }
    void setPivotX(double value) { transform_.pivotX = value, changed(); }
    void setPivotY(double value) { transform_.pivotY = value, changed(); }
    double scaleX() const { return transform_.scaleX; }
    double scaleY() const { return transform_.scaleY; }
    void setScaleX(double value) { transform_.scaleX = value, changed(); }
    void setScaleY(double value) { transform_.scaleY = value, changed(); }
    // Both scales at once; reads the horizontal one.
    double scale() const { return transform_.scaleX; }
    void setScale(double value) { transform_.scaleX = transform_.scaleY = value, changed(); }
    // Degrees, clockwise on screen.
    double rotation() const { return transform_.rotation; }
    void setRotation(double degrees) { transform_.rotation = degrees, changed(); }
    const Transform& transform() const { return transform_; }

    double alpha() const { return alpha_; }
    void setAlpha(double value);
    bool visible() const { return visible_; }
    void setVisible(bool value) { visible_ = value, changed(); }
    bool touchable() const { return touchable_; }
    void setTouchable(bool value) { touchable_ = value; }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode mode) { blendMode_ = mode, changed(); }
    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }

    // From this object's space into its parent's.
    raster::Matrix transformationMatrix() const { return transform_.matrix(); }
    // From this object's space into `targetSpace`'s; null means the space of
    // the topmost ancestor (the stage's, when on stage).
    raster::Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;
    // The smallest axis-aligned rectangle, in `targetSpace`, holding what this
    // object and its children cover; null as above.
    virtual raster::Rect getBounds(const DisplayObject* targetSpace) const;
    raster::Point localToGlobal(raster::Point local) const;
    raster::Point globalToLocal(raster::Point global) const;

    // The bounds in the parent's space; setting one changes the scale.
    double width() const;
    double height() const;
    virtual void setWidth(double value);
    virtual void setHeight(double value);

    // The object under `local` (this object's space) that takes touches, or
    // null. Invisible and untouchable objects take none, nor their children.
    virtual DisplayObject* hitTest(raster::Point local);

    DisplayObjectContainer* parent() const { return parent_; }
    DisplayObject* root() const;
    // The stage this object is on, or null.
    Stage* stage() const;
    // Takes this object out of its parent, releasing it when `dispose`.
    void removeFromParent(bool dispose = false);

    // Releases what the object holds and drops its listeners; safe to repeat.
    virtual void dispose();
    bool disposed() const { return disposed_; }

    // Draws the object; the painter's matrix already holds its placement.
    virtual void render(Painter& painter, double parentAlpha);
    // Visible, with some opacity and a non-zero scale.
    bool hasVisibleArea() const;

    // Listeners as for any dispatcher; one for "enterFrame" also wakes the
    // display's frame loop, which then runs while the listener stays.
    void addEventListener(const std::string& type, const void* owner, Listener listener);
    const void* addEventListener(const std::string& type, Listener listener);

    // Sends `type`, not bubbling, to this object and every object below it
    // that listens for it; the set of receivers is taken before the first one
    // runs, and one that left this subtree meanwhile is skipped.
    virtual void broadcastEvent(const std::string& type, const std::any& data = {});

  protected:
    // Something that may show has changed: wakes the display's frame loop,
    // which draws a frame if the picture is no longer the same.
    static void changed();

    // The area this object itself covers, children aside, in its own space.
    virtual raster::Rect localBounds() const { return {}; }
    runtime::EventDispatcher* bubbleParent() const override;

  private:
    friend class DisplayObjectContainer;

    Transform transform_;
    double alpha_ = 1;
    bool visible_ = true;
    bool touchable_ = true;
    bool disposed_ = false;
    BlendMode blendMode_ = BlendMode::Normal;
    std::string name_;
    DisplayObjectContainer* parent_ = nullptr;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

// The bounds of `area` (in the space `matrix` starts from) after `matrix`.
raster::Rect transformRect(const raster::Matrix& matrix, const raster::Rect& area);

}  // namespace display
