#pragma once

#include "app/Globals.h"
#include "app/TQ4Registry.h"

#include <memory>

namespace folianto {

// The process-wide objects in the order they must come into being: the settings
// store before the global settings, whose user preferences read it while they
// are built. Destroyed in reverse order, which saves the preferences.
class AppCore
{
public:
    explicit AppCore(const QString& settingsFile = TQ4Registry::DefaultFilePath(), GlobalsEnvironment environment = {});
    ~AppCore();

    TQ4Registry& registry() { return *m_registry; }
    Globals& globals() { return *m_globals; }

private:
    std::unique_ptr<TQ4Registry> m_registry;
    std::unique_ptr<Globals> m_globals;
};

}
