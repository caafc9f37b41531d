#include "ui/List.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "display/Display.h"
#include "display/DisplayEvents.h"
#include "display/Painter.h"
#include "ui/IconItemRenderer.h"

namespace ui {

List::List()
    : factory_([] { return std::make_shared<IconItemRenderer>(); }),
      content_(std::make_shared<display::Sprite>()),
      scrollBar_(std::make_shared<display::Quad>(1, SCROLL_BAR_THICKNESS, 0x808080)) {
    addChild(content_);
    scrollBar_->setAlpha(0.5);
    scrollBar_->setVisible(false);
    scrollBar_->setTouchable(false);
    addChild(scrollBar_);
    addEventListener(display::events::TOUCH, this, [this](runtime::Event& e) { onTouch(e); });
    addEventListener(display::events::REMOVED_FROM_STAGE, this, [this](runtime::Event&) {
        touch_.reset();
        dragging_ = false;
        placeContent();
    });
}

List::~List() {
    for (auto& renderer : renderers_) renderer->setOwner(nullptr);
}

void List::setWidth(double value) {
    setSize(value, height_);
}

void List::setHeight(double value) {
    setSize(width_, value);
}

void List::setSize(double width, double height) {
    if (width == width_ && height == height_) return;
    width_ = std::max(0.0, width);
    height_ = std::max(0.0, height);
    layout();
}

void List::setDataProvider(std::vector<std::any> items) {
    clearRenderers();
    items_ = std::move(items);
    building_ = true;
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        std::shared_ptr<ListItemRenderer> renderer = factory_();
        if (!renderer) {
            building_ = false;
            throw std::runtime_error("ui::List::setDataProvider: the factory made no renderer");
        }
        renderer->setOwner(this);
        renderer->setIndex(i);
        renderer->setData(items_[i]);
        ListItemRenderer* raw = renderer.get();
        renderer->addEventListener(ListItemRenderer::CHANGE, this, [this, raw](runtime::Event& e) {
            if (e.target == raw) onRendererChange(*raw);
        });
        content_->addChild(renderer);
        renderers_.push_back(std::move(renderer));
    }
    building_ = false;
    scrollX_ = 0;
    layout();
    if (selectedIndex_ != -1) {
        selectedIndex_ = -1;
        dispatchEvent(CHANGE);
    }
}

void List::setItemRendererFactory(ItemRendererFactory factory) {
    if (!factory) throw std::invalid_argument("ui::List::setItemRendererFactory: null factory");
    factory_ = std::move(factory);
}

ListItemRenderer* List::itemRendererAt(int index) const {
    if (index < 0 || index >= static_cast<int>(renderers_.size())) return nullptr;
    return renderers_[index].get();
}

void List::clearRenderers() {
    for (auto& renderer : renderers_) {
        renderer->removeEventListener(ListItemRenderer::CHANGE, this);
        renderer->setOwner(nullptr);
        content_->removeChild(renderer.get());
        renderer->dispose();
    }
    renderers_.clear();
}

void List::setSelectedIndex(int index) {
    if (index < -1 || index >= static_cast<int>(items_.size())) {
        throw std::out_of_range("ui::List::setSelectedIndex: invalid index " +
                                std::to_string(index));
    }
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    const auto alive = aliveToken();
    // Renderers echo their own change; onRendererChange sees the index is
    // already the list's and stays quiet. A copy, as a listener may replace
    // the items meanwhile.
    const auto renderers = renderers_;
    for (auto& renderer : renderers) {
        if (!*alive) return;
        renderer->setSelected(renderer->index() == index);
    }
    if (*alive) dispatchEvent(CHANGE);
}

const std::any* List::selectedItem() const {
    return selectedIndex_ < 0 ? nullptr : &items_[selectedIndex_];
}

void List::onRendererChange(ListItemRenderer& renderer) {
    if (renderer.isSelected()) setSelectedIndex(renderer.index());
}

double List::maxHorizontalScrollPosition() const {
    return std::max(0.0, contentWidth_ - width_);
}

double List::snap(double value) const {
    const display::Display* d = display::Display::current();
    const double scale = d ? d->contentScaleFactor() : 1;
    return scale > 0 ? std::round(value * scale) / scale : std::round(value);
}

void List::setHorizontalScrollPosition(double value) {
    const double clamped = snap(std::clamp(value, 0.0, maxHorizontalScrollPosition()));
    if (clamped == scrollX_) return;
    scrollX_ = clamped;
    placeContent();
    dispatchEvent(SCROLL);
}

void List::invalidateLayout() {
    if (!building_) layout();
}

void List::layout() {
    double x = 0;
    for (auto& renderer : renderers_) {
        const double w = renderer->measureWidth(height_);
        renderer->setItemSize(w, height_);
        renderer->setPosition(snap(x), 0);
        x += w;
    }
    contentWidth_ = x;
    scrollX_ = snap(std::clamp(scrollX_, 0.0, maxHorizontalScrollPosition()));
    placeContent();
}

void List::placeContent() {
    content_->setX(-scrollX_);
    // Items wholly outside the list are not drawn.
    for (auto& renderer : renderers_) {
        const double left = renderer->x() - scrollX_;
        renderer->setVisible(left < width_ && left + renderer->itemWidth() > 0);
    }
    if (!isScrollable() || contentWidth_ <= 0) {
        scrollBar_->setVisible(false);
        return;
    }
    const double barWidth = width_ * width_ / contentWidth_;
    const double max = maxHorizontalScrollPosition();
    scrollBar_->setScaleX(barWidth);
    scrollBar_->setPosition(max > 0 ? scrollX_ / max * (width_ - barWidth) : 0,
                            height_ - SCROLL_BAR_THICKNESS);
    scrollBar_->setVisible(dragging_);
}

display::DisplayObject* List::hitTest(raster::Point local) {
    if (!visible() || !touchable()) return nullptr;
    if (!raster::Rect{0, 0, width_, height_}.contains(local.x, local.y)) return nullptr;
    if (DisplayObject* hit = Sprite::hitTest(local)) return hit;
    return this;
}

raster::Rect List::getBounds(const display::DisplayObject* targetSpace) const {
    return display::transformRect(getTransformationMatrix(targetSpace), {0, 0, width_, height_});
}

void List::render(display::Painter& painter, double parentAlpha) {
    painter.pushClipRect({0, 0, width_, height_});
    Sprite::render(painter, parentAlpha);
    painter.popClipRect();
}

void List::onTouch(runtime::Event& event) {
    const display::Touch* touch = touch_.follow(event, *this);
    if (!touch) return;
    const double x = touch->location(*this).x;
    if (touch->phase == display::TouchPhase::Began) {
        touchStartX_ = x;
        scrollStartX_ = scrollX_;
        dragging_ = false;
    } else if (touch->phase == display::TouchPhase::Moved) {
        if (!dragging_) {
            if (!isScrollable() || std::abs(x - touchStartX_) < MIN_DRAG_DISTANCE) return;
            // The drag starts from here, so the content does not jump by the
            // distance that told a drag from a tap.
            dragging_ = true;
            touchStartX_ = x;
            placeContent();
            dispatchEvent(SCROLL);
        }
        setHorizontalScrollPosition(scrollStartX_ - (x - touchStartX_));
    } else {
        dragging_ = false;
        placeContent();
    }
}

void List::dispose() {
    if (disposed()) return;
    clearRenderers();
    items_.clear();
    selectedIndex_ = -1;
    Sprite::dispose();
}

}  // namespace ui
