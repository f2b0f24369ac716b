// The private codes of ffgl-host's offline renders, as rows of plugMain's table.
#include "ffgl/offline_render.h"

#include <iterator>

#include "ffgl/plug_calls.h"

namespace plugcall {
namespace {

OfflineRenderHooks* hooksOf(CFFGLPlugin* plugin) { return dynamic_cast<OfflineRenderHooks*>(plugin); }

FFMixed enableOfflineRender(const Call& c) {
    auto* q = static_cast<const OfflineRenderRecord*>(c.input.PointerValue);
    OfflineRenderHooks* hooks = hooksOf(c.plugin);
    return q && q->key == kOfflineRenderKey && hooks ? uintResult(hooks->EnableOfflineRender()) : kFail;
}

FFMixed refinedMask(const Call& c) {
    auto* q = static_cast<RefinedMaskRecord*>(c.input.PointerValue);
    OfflineRenderHooks* hooks = hooksOf(c.plugin);
    return q && q->key == kOfflineRenderKey && hooks ? uintResult(hooks->GetRefinedMask(q->texture)) : kFail;
}

}  // namespace

const Row kOfflineRenderRows[] = {
    {kOfflineRenderCode, Scope::Instance, enableOfflineRender, false},
    {kRefinedMaskCode, Scope::Instance, refinedMask, false},
};
const size_t kOfflineRenderRowCount = std::size(kOfflineRenderRows);

}  // namespace plugcall
