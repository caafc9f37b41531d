#include "ext/FxProcessors.h"

#include <stdexcept>
#include <string>

#include "gpu/image/FxFilterGroup.h"
#include "gpu/image/effects/FxAnselEffect.h"
#include "gpu/image/effects/FxGeorgiaEffect.h"
#include "gpu/image/effects/FxHDREffect.h"
#include "gpu/image/effects/FxSaharaEffect.h"
#include "gpu/image/effects/FxToonEffect.h"
#include "gpu/image/filters/FxEmboss.h"
#include "gpu/image/filters/FxSepia.h"
#include "gpu/image/filters/FxSobelEdges.h"
#include "gpu/image/filters/FxUnsharpMask.h"
#include "gpu/image/filters/FxVignette.h"

namespace {

IFxProcessorPtr group(std::initializer_list<IFxProcessorPtr> members) {
    auto chain = std::make_shared<FxFilterGroup>();
    for (const IFxProcessorPtr& member : members) chain->addProcessor(member);
    return chain;
}

}  // namespace

FxProcessors::FxProcessors()
    : _processors{
          group({std::make_shared<FxSepia>(), std::make_shared<FxVignette>()}),
          group({std::make_shared<FxAnselEffect>(), std::make_shared<FxUnsharpMask>(3, 0.25),
                 std::make_shared<FxVignette>()}),
          std::make_shared<FxSaharaEffect>(),
          std::make_shared<FxHDREffect>(1.2, 9),
          group({std::make_shared<FxToonEffect>(2, 10, 0.15, 0.15, 0.2, 0.15),
                 std::make_shared<FxGeorgiaEffect>()}),
          std::make_shared<FxEmboss>(1),
          group({std::make_shared<FxGeorgiaEffect>(), std::make_shared<FxSobelEdges>(0.2)}),
      } {}

IFxProcessorPtr FxProcessors::getImgProc(int id) const {
    if (id < 0 || id >= EFFECT_COUNT) {
        throw std::out_of_range("FxProcessors::getImgProc: no effect " + std::to_string(id));
    }
    return _processors[id];
}

void FxProcessors::dispose() {
    for (const IFxProcessorPtr& chain : _processors) chain->dispose();
}
