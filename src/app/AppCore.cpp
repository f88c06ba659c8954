/*
 * Owns the settings store and the global settings built on it.
 */
#include "app/AppCore.h"

namespace folianto {

AppCore::AppCore(const QString& settingsFile, GlobalsEnvironment environment)
    : m_registry(std::make_unique<TQ4Registry>(settingsFile))
    , m_globals(std::make_unique<Globals>(*m_registry, std::move(environment)))
{
}

AppCore::~AppCore()
{
    m_globals.reset();
    // The store is flushed only after the globals are gone, so what their destruction writes
    // reaches the file.
    m_registry->Flush();
    m_registry.reset();
}

}
