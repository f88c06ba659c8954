#pragma once

#include <QStringList>

#include <functional>
#include <vector>

namespace folianto::cli {

// One folianto-cli command. Each command group lives in a file of its own and
// registers its commands with a static CommandRegistration, so that main.cpp
// never needs to know them.
struct Command
{
    const char* name;
    const char* usage;   // arguments, e.g. "VOLUME N [--json]"
    const char* summary; // one German line for --help
    // Gets the arguments after the command name; returns the exit status.
    std::function<int(const QStringList& args)> run;
};

void RegisterCommand(Command command);
const std::vector<Command>& Commands();

struct CommandRegistration
{
    explicit CommandRegistration(Command command) { RegisterCommand(std::move(command)); }
};

// Commands that draw text (fonts need a GUI application; folianto-cli then
// starts one on the offscreen platform).
void RegisterGuiCommand(const char* name);
bool NeedsGui(const char* name);

// Output helpers: UTF-8 to standard output / standard error.
void Print(const QString& text);
void PrintError(const QString& text);
// True when the arguments contain the flag; removes it.
bool TakeFlag(QStringList& args, const QString& flag);

}
