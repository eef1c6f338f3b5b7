#pragma once
// The interface's language, chosen at start: Chinese as the program is written, Qt's own
// texts (standard buttons, file dialogs) in Chinese too whatever the machine's locale; or
// English, our texts from the English translation built into the program.
#include <string>

class QCoreApplication;

enum class Language { CHINESE, ENGLISH };

// Installs the language's translations into the application and the core's text lookup,
// replacing what an earlier call installed; before the windows are made and the poll thread
// starts. False, with the problem, when a translation could not be loaded (Chinese without
// Debian's qt6-translations-l10n still works, with Qt's English buttons).
bool InstallLanguage(QCoreApplication& app, Language language, std::string& problem);
