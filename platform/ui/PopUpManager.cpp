/*
 * Keeps one list for the whole process, with an entry per pop-up that holds the pop-up weakly and
 * its overlay strongly. addPopUp clears stale entries, puts the overlay and then the pop-up on the
 * root, and listens for the pop-up's removal and the stage's resize; those listeners later drop
 * the entry, or resize the overlay and centre the pop-up again. removePopUp and isPopUp look
 * entries up through find, which passes over pop-ups without a parent. The list has no lock, so
 * calls must not overlap between threads.
 */
#include "ui/PopUpManager.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "display/Display.h"
#include "display/DisplayEvents.h"
#include "display/Stage.h"

namespace ui {

namespace {

// Covers the stage, draws nothing, takes every touch.
class ModalOverlay : public display::DisplayObject {
  public:
    void setSize(double width, double height) { width_ = width, height_ = height; }

  protected:
    raster::Rect localBounds() const override { return {0, 0, width_, height_}; }

  private:
    double width_ = 0;
    double height_ = 0;
};

struct Entry {
    std::weak_ptr<display::DisplayObject> popUp;
    // Only compared, not dereferenced, as the object may be gone.
    const display::DisplayObject* key;
    std::shared_ptr<ModalOverlay> overlay;
    bool centered;
};

std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

std::weak_ptr<display::DisplayObjectContainer>& explicitRoot() {
    static std::weak_ptr<display::DisplayObjectContainer> root;
    return root;
}

// The stage's size, or the root's own bounds when the root is not on one.
raster::Point stageSize(const display::DisplayObject& within) {
    if (const display::Stage* stage = within.stage())
        return {double(stage->stageWidth()), double(stage->stageHeight())};
    const raster::Rect b = within.getBounds(&within);
    return {b.width, b.height};
}

// The tag under which the manager listens on pop-ups and stages.
const int listenerTag = 0;

// Ends the bookkeeping for one pop-up but leaves the pop-up itself on its parent. `it` is invalid
// afterwards.
void forget(std::vector<Entry>::iterator it) {
    if (auto popUp = it->popUp.lock())
        popUp->removeEventListener(display::events::REMOVED, &listenerTag);
    // The overlay is moved out and the entry erased first, so that code run by the overlay's
    // removal finds the list already consistent.
    std::shared_ptr<ModalOverlay> overlay = std::move(it->overlay);
    entries().erase(it);
    if (overlay) overlay->removeFromParent(true);
}

void prune() {
    auto& list = entries();
    for (auto it = list.begin(); it != list.end();) {
        // A pop-up whose stage went away was taken off without a word.
        const auto popUp = it->popUp.lock();
        if (!popUp || !popUp->parent()) {
            if (it->overlay) it->overlay->removeFromParent(true);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<Entry>::iterator find(const display::DisplayObject* popUp) {
    return std::find_if(entries().begin(), entries().end(), [popUp](const Entry& e) {
        const auto held = e.popUp.lock();
        // An address can be used again once its object has died, so an equal key counts only while
        // the weak pointer still locks.
        return e.key == popUp && held && held->parent();
    });
}

void onStageResize(display::Stage& stage) {
    const raster::Point size{double(stage.stageWidth()), double(stage.stageHeight())};
    for (Entry& e : entries()) {
        auto popUp = e.popUp.lock();
        if (!popUp || popUp->stage() != &stage) continue;
        if (e.overlay) e.overlay->setSize(size.x, size.y);
        if (e.centered) PopUpManager::centerPopUp(*popUp);
    }
}

}  // namespace

void PopUpManager::setRoot(const std::shared_ptr<display::DisplayObjectContainer>& root) {
    explicitRoot() = root;
}

std::shared_ptr<display::DisplayObjectContainer> PopUpManager::root() {
    if (auto root = explicitRoot().lock()) return root;
    display::Display* d = display::Display::current();
    return d ? d->stagePtr() : nullptr;
}

void PopUpManager::addPopUp(const std::shared_ptr<display::DisplayObject>& popUp, bool isModal,
                            bool isCentered) {
    if (!popUp) throw std::invalid_argument("ui::PopUpManager::addPopUp: null pop-up");
    const auto target = root();
    // Both checks throw before the list or the display changes, so a failed call leaves a pop-up
    // already shown in place.
    if (!target) throw std::logic_error("ui::PopUpManager::addPopUp: no display to show it on");
    prune();
    removePopUp(popUp.get());

    Entry entry{popUp, popUp.get(), nullptr, isCentered};
    if (isModal) {
        entry.overlay = std::make_shared<ModalOverlay>();
        const raster::Point size = stageSize(*target);
        entry.overlay->setSize(size.x, size.y);
        target->addChild(entry.overlay);
    }
    target->addChild(popUp);
    entries().push_back(entry);
    if (isCentered) centerPopUp(*popUp);

    display::DisplayObject* key = popUp.get();
    // The lambda holds the bare address: a shared pointer would let the pop-up keep itself alive
    // through its own listener.
    popUp->addEventListener(display::events::REMOVED, &listenerTag, [key](runtime::Event& e) {
        if (e.target != e.currentTarget) return;  // a child of the pop-up left it
        auto it = find(key);
        if (it != entries().end()) forget(it);
    });
    if (display::Stage* stage = target->stage()) {
        stage->addEventListener(display::events::RESIZE, &listenerTag,
                                [stage](runtime::Event&) { onStageResize(*stage); });
    }
}

void PopUpManager::removePopUp(const display::DisplayObject* popUp, bool dispose) {
    auto it = find(popUp);
    if (it == entries().end()) return;
    std::shared_ptr<display::DisplayObject> held = it->popUp.lock();
    // forget takes the listener off first, so the removal below does not come back for the same
    // entry; `held` keeps the object alive until then.
    forget(it);
    held->removeFromParent(dispose);
}

bool PopUpManager::isPopUp(const display::DisplayObject* popUp) {
    return popUp && find(popUp) != entries().end();
}

void PopUpManager::centerPopUp(display::DisplayObject& popUp) {
    display::DisplayObjectContainer* parent = popUp.parent();
    if (!parent) return;
    const raster::Point size = stageSize(*parent);
    const raster::Rect b = popUp.getBounds(parent);
    // Moves by the distance between the bounds and the centred place, since the bounds need not
    // start at the object's x. With a width of 320, x 50 and bounds from 30 to 130, the new x is
    // 50 + 110 - 30 = 130, which puts the bounds at 110 to 210.
    popUp.setPosition(popUp.x() + (size.x - b.width) / 2 - b.x,
                      popUp.y() + (size.y - b.height) / 2 - b.y);
}

}  // namespace ui
