/*
 * Builds a list of icons the first time the strip reaches the stage and forwards its selection
 * changes to the subclass's onSelectionChange(). A selection asked for earlier waits in
 * shownSelected_ and is applied once the list is there. showSelected() raises quiet_ around its
 * change, so that a CHANGE sent during it is not reported. The stage is held weakly, and its
 * resize listener is taken off by both dispose() and the destructor.
 */
#include "ext/IconStrip.h"

#include <any>

#include "AppStatics.h"
#include "Constants.h"
#include "display/DisplayEvents.h"
#include "display/Stage.h"
#include "ui/IconItem.h"
#include "ui/IconItemRenderer.h"

IconStrip::IconStrip(std::vector<std::string> textureNames)
    : textureNames_(std::move(textureNames)) {
    addEventListener(display::events::ADDED_TO_STAGE, this,
                     [this](runtime::Event&) { onAddedToStage(); });
}

IconStrip::~IconStrip() {
    stopFollowingStage();
}

void IconStrip::onAddedToStage() {
    // Built once: the listener goes first.
    removeEventListener(display::events::ADDED_TO_STAGE, this);
    if (display::Stage* s = stage()) {
        stage_ = s->weak_from_this();
        s->addEventListener(display::events::RESIZE, this, [this](runtime::Event&) { layout(); });
    }

    std::vector<std::any> entries;
    entries.reserve(textureNames_.size());
    for (const std::string& name : textureNames_)
        entries.push_back(ui::IconItem{AppStatics::texture(name)});

    _list = std::make_shared<ui::List>();
    _list->setItemRendererFactory([mark = AppStatics::texture(SELECTED_MARK)] {
        return std::make_shared<ui::IconItemRenderer>(mark);
    });
    _list->setDataProvider(std::move(entries));
    _list->addEventListener(ui::List::CHANGE, this, [this](runtime::Event&) {
        if (!quiet_) onSelectionChange(_list->selectedIndex());
    });
    addChild(_list);
    layout();
    if (shownSelected_ >= 0) showSelected(shownSelected_);
}

void IconStrip::showSelected(int index) {
    shownSelected_ = index;
    // An index of -1 passes and clears the selection. With seven entries, 6 is the last index
    // accepted and 7 leaves the list's selection alone.
    if (!_list || index < -1 || index >= int(_list->dataProvider().size())) return;
    quiet_ = true;
    _list->setSelectedIndex(index);
    quiet_ = false;
}

void IconStrip::layout() {
    if (!_list) return;
    const double height = 60 * Constants::INTERFACE_SCALE;
    _list->setSize(Constants::STAGE_WIDTH, height);
    // The list's lower edge lies 50 scaled units above the stage's bottom: at a scale of 2 the
    // list is 120 high and starts 220 above the bottom.
    _list->setPosition(0, Constants::STAGE_HEIGHT - height - 50 * Constants::INTERFACE_SCALE);
}

void IconStrip::removeListeners() {
    if (_list) _list->removeEventListener(ui::List::CHANGE, this);
}

void IconStrip::stopFollowingStage() {
    // lock() gives null once the stage is gone, and then there is no listener left to remove.
    if (auto s = stage_.lock()) s->removeEventListener(display::events::RESIZE, this);
    stage_.reset();
}

void IconStrip::dispose() {
    stopFollowingStage();
    if (_list) {
        _list->removeFromParent();
        _list->dispose();
        _list.reset();
    }
    Sprite::dispose();
}
