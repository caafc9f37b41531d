/*
 * Chains processors by wiring each later member's input to the output texture of the one before.
 * setup does the wiring once the members have been set up, and process relies on it for every
 * member but the first. Flags set on the group go to all members, while the getters report the
 * first member's. _size mirrors _filters.size() and must change with it.
 */
#include "gpu/image/FxFilterGroup.h"

#include <algorithm>

void FxFilterGroup::process(const gpu::IndexBufferPtr& indices,
                            const gpu::TexturePtr& sourceTexture) {
    for (std::size_t i = 0; i < _filters.size(); ++i) {
        // Null leaves a later member to read its wired input, the output of its predecessor.
        _filters[i]->process(indices, i == 0 ? sourceTexture : nullptr);
    }
}

void FxFilterGroup::setup(gpu::Context3D* context, int textureWidth, int textureHeight) {
    for (const auto& filter : _filters) filter->setup(context, textureWidth, textureHeight);
    // Member setup may replace output textures, so wiring before it would leave stale handles.
    connectProcessors();
}

void FxFilterGroup::addProcessor(const IFxProcessorPtr& proc, int index) {
    if (!proc) return;
    // With members A and B, index 1 gives A, X, B; index 2 is not below the count, so X goes last,
    // as with -1.
    if (index >= 0 && index < _size) {
        _filters.insert(_filters.begin() + index, proc);
    } else {
        _filters.push_back(proc);
    }
    ++_size;
}

void FxFilterGroup::removeProcessorAt(int ind) {
    if (ind < 0 || ind >= _size) return;
    _filters.erase(_filters.begin() + ind);
    --_size;
}

void FxFilterGroup::removeProcessor(const IFxProcessorPtr& proc) {
    std::erase(_filters, proc);
    // The erase can drop several members or none, so the count is read afresh.
    _size = int(_filters.size());
}

IFxProcessorPtr FxFilterGroup::getProcessorAt(int ind) const {
    if (ind < 0 || ind >= _size) return nullptr;
    return _filters[std::size_t(ind)];
}

void FxFilterGroup::connectProcessors() {
    for (std::size_t i = 1; i < _filters.size(); ++i) {
        _filters[i]->setInputTexture(_filters[i - 1]->outputTexture());
    }
}

void FxFilterGroup::setAntiAlias(int value) {
    for (const auto& filter : _filters) filter->setAntiAlias(value);
}

int FxFilterGroup::antiAlias() const {
    return _filters.empty() ? 0 : _filters.front()->antiAlias();
}

void FxFilterGroup::setEnableDepthAndStencil(bool value) {
    for (const auto& filter : _filters) filter->setEnableDepthAndStencil(value);
}

bool FxFilterGroup::enableDepthAndStencil() const {
    return !_filters.empty() && _filters.front()->enableDepthAndStencil();
}

gpu::TexturePtr FxFilterGroup::inputTexture() const {
    return _filters.empty() ? nullptr : _filters.front()->inputTexture();
}

void FxFilterGroup::setInputTexture(const gpu::TexturePtr& texture) {
    if (!_filters.empty()) _filters.front()->setInputTexture(texture);
}

gpu::TexturePtr FxFilterGroup::outputTexture() const {
    return _filters.empty() ? nullptr : _filters.back()->outputTexture();
}

std::string FxFilterGroup::toString() const {
    std::string names;
    for (const auto& filter : _filters) names += filter->toString() + "\n";
    return names;
}

void FxFilterGroup::dispose() {
    for (const auto& filter : _filters) filter->dispose();
}

IFxProcessorPtr FxFilterGroup::clone() const {
    auto group = std::make_shared<FxFilterGroup>();
    // A member whose clone is null is skipped by addProcessor, so the copy can be shorter than
    // this group.
    for (const auto& filter : _filters) group->addProcessor(filter->clone());
    return group;
}
