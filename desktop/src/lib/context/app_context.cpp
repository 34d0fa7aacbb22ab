#include "context/app_context.h"

namespace stallwise::context {

const WindowConfig* find_window(std::string_view label) {
    for (const WindowConfig& window : kWindows)
        if (window.label == label) return &window;
    return nullptr;
}

}  // namespace stallwise::context
