/*
 * Saves files through Emscripten's FS.syncfs, whose callback arrives later and updates state kept
 * on the page's Module object. Several requests during one copy collapse into a single rerun, and
 * a failed copy is logged without raising the count.
 */
#include "engine/backends/web/BrowserFiles.h"

#include <emscripten.h>

namespace engine::web {
namespace {

// clang-format off
EM_JS(void, tiptoe_persist_files, (), {
    const p = Module.tiptoePersist || (Module.tiptoePersist = {running: false, again: false});
    if (Module.tiptoeSynced === undefined) Module.tiptoeSynced = 0;
    if (p.running) { p.again = true; return; }
    const run = () => {
        p.running = true;
        p.again = false;
        FS.syncfs(false, (error) => {
            p.running = false;
            if (error) console.log('tiptoe: saving to the browser failed (' + error + ')');
            else Module.tiptoeSynced++;
            if (p.again) run();
        });
    };
    run();
});
// The bitwise or turns a still undefined counter into 0.
EM_JS(int, tiptoe_persisted_count, (), { return Module.tiptoeSynced | 0; });
// clang-format on

}  // namespace

void PersistFiles() {
    tiptoe_persist_files();
}

int32_t PersistedCount() {
    return tiptoe_persisted_count();
}

}  // namespace engine::web
