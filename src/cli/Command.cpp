/*
 * Keeps the commands and the names of GUI commands, which other files register from static
 * objects, in vectors that are local statics of functions. A vector is therefore constructed on
 * first use, whatever order the static initialisers of those files run in. The file also holds the
 * UTF-8 output helpers and the flag helper shared by all commands.
 */
#include "cli/Command.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>

namespace folianto::cli {

namespace {

std::vector<Command>& registry()
{
    static std::vector<Command> commands;
    return commands;
}

}

void RegisterCommand(Command command)
{
    registry().push_back(std::move(command));
}

namespace {

std::vector<QByteArray>& guiCommands()
{
    static std::vector<QByteArray> names;
    return names;
}

}

void RegisterGuiCommand(const char* name)
{
    guiCommands().emplace_back(name);
}

bool NeedsGui(const char* name)
{
    const auto& names = guiCommands();
    // A null name never needs a GUI; other names must match a registered one byte for byte.
    return name && std::find(names.begin(), names.end(), QByteArray(name)) != names.end();
}

const std::vector<Command>& Commands()
{
    return registry();
}

void Print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

void PrintError(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

bool TakeFlag(QStringList& args, const QString& flag)
{
    return args.removeAll(flag) > 0;
}

}
