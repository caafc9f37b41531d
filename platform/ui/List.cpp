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
    for (auto& [index, renderer] : active_) renderer->setOwner(nullptr);
    for (auto& renderer : spare_) renderer->setOwner(nullptr);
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
    widths_.assign(items_.size(), -1);
    typicalWidth_ = 0;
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
    const auto found = active_.find(index);
    return found == active_.end() ? nullptr : found->second.get();
}

ListItemRenderer& List::rendererFor(int index) {
    if (const auto found = active_.find(index); found != active_.end()) return *found->second;
    std::shared_ptr<ListItemRenderer> renderer;
    if (!spare_.empty()) {
        renderer = std::move(spare_.back());
        spare_.pop_back();
    } else {
        renderer = factory_();
        if (!renderer) throw std::runtime_error("ui::List::layout: the factory made no renderer");
        renderer->setOwner(this);
        ListItemRenderer* raw = renderer.get();
        renderer->addEventListener(ListItemRenderer::CHANGE, this, [this, raw](runtime::Event& e) {
            if (e.target == raw && raw->index() >= 0) onRendererChange(*raw);
        });
        content_->addChild(renderer);
    }
    ListItemRenderer& r = *renderer;
    active_[index] = std::move(renderer);
    r.setIndex(index);
    r.setData(items_[index]);
    r.setSelected(index == selectedIndex_);
    return r;
}

void List::release(int index) {
    const auto found = active_.find(index);
    if (found == active_.end()) return;
    std::shared_ptr<ListItemRenderer> renderer = std::move(found->second);
    active_.erase(found);
    // Emptied, so that whatever it was showing or loading stops.
    renderer->setVisible(false);
    renderer->setSelected(false);
    renderer->setIndex(-1);
    renderer->setData(std::any{});
    spare_.push_back(std::move(renderer));
}

void List::clearRenderers() {
    for (auto& [index, renderer] : active_) spare_.push_back(std::move(renderer));
    active_.clear();
    for (auto& renderer : spare_) {
        renderer->removeEventListener(ListItemRenderer::CHANGE, this);
        renderer->setOwner(nullptr);
        content_->removeChild(renderer.get());
        renderer->dispose();
    }
    spare_.clear();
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
    const auto renderers = active_;
    for (auto& [at, renderer] : renderers) {
        if (!*alive) return;
        renderer->setSelected(at == index);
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
    layout();
    dispatchEvent(SCROLL);
}

void List::invalidateLayout() {
    if (!building_) layout();
}

double List::widthOf(int index) const {
    const double known = widths_[index];
    return known >= 0 ? known : typicalWidth_;
}

void List::layout() {
    if (building_) return;
    // A renderer's own size change while it is handed an item waits for the
    // end of this pass, which measures it anyway.
    struct Building {
        bool& flag;
        explicit Building(bool& f) : flag(f) { flag = true; }
        ~Building() { flag = false; }
    } building(building_);
    const int n = static_cast<int>(items_.size());
    for (auto& [index, renderer] : active_) widths_[index] = renderer->measureWidth(height_);
    // Where each item starts, walking from the first. The second walk takes
    // the renderers for the span in view on the way and measures each at
    // once, so an item coming into view stands at its own width before the
    // next one is placed; the first, at the widths known so far, frees the
    // renderers of items far from the view beforehand for it to hand on.
    const double ahead = LOAD_AHEAD * width_;
    const double scroll = std::clamp(scrollX_, 0.0, std::max(0.0, contentWidth_ - width_));
    lefts_.resize(n);
    std::vector<int> inSpan;
    const auto walk = [&](bool take) {
        inSpan.clear();
        double x = 0;
        for (int i = 0; i < n; ++i) {
            lefts_[i] = x;
            if (width_ > 0 && x < scroll + width_ + ahead &&
                x + std::max(widthOf(i), 0.0) >= scroll - ahead) {
                if (take) {
                    const double w = rendererFor(i).measureWidth(height_);
                    widths_[i] = w;
                    // Taken once: were it to follow every measure, thousands
                    // of items never measured would move with it, and the
                    // view with them.
                    if (typicalWidth_ <= 0 && w > 0) typicalWidth_ = w;
                }
                inSpan.push_back(i);
            }
            x += widthOf(i);
        }
        contentWidth_ = x;
        // Renderers whose item has left the span wait for the next one.
        std::vector<int> gone;
        for (const auto& [index, renderer] : active_) {
            if (!std::binary_search(inSpan.begin(), inSpan.end(), index)) gone.push_back(index);
        }
        for (int index : gone) release(index);
    };
    walk(false);
    walk(true);
    for (auto& [index, renderer] : active_) {
        renderer->setItemSize(widths_[index], height_);
        renderer->setPosition(snap(lefts_[index]), 0);
    }
    scrollX_ = snap(std::clamp(scrollX_, 0.0, maxHorizontalScrollPosition()));
    placeContent();
}

void List::placeContent() {
    content_->setX(-scrollX_);
    // Items wholly outside the list are not drawn.
    for (auto& [index, renderer] : active_) {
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
    widths_.clear();
    lefts_.clear();
    selectedIndex_ = -1;
    Sprite::dispose();
}

}  // namespace ui
