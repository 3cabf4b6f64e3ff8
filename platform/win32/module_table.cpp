#include "win32/modules.h"

namespace platform {

std::span<const ModuleDefinition> BuiltInModules()
{
    return {};
}

}  // namespace platform
