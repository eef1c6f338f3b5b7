/*
 * Installs one QTranslator for the chosen language and, for English only, points the core's text
 * lookup at QCoreApplication::translate. g_pInstalled holds the translator of the last successful
 * call, so each call removes and deletes it first.
 */
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/Translate.h"

namespace {

QTranslator* g_pInstalled = nullptr;

// The core asks for its texts by context and Chinese source, as Qt's tr() does.
std::string QtLookup(const char* pszContext, const char* pszSource)
{
    return QCoreApplication::translate(pszContext, pszSource).toStdString();
}

}  // namespace

bool InstallLanguage(QCoreApplication& app, Language language, std::string& problem)
{
    if (g_pInstalled != nullptr) {
        QCoreApplication::removeTranslator(g_pInstalled);
        delete g_pInstalled;
        g_pInstalled = nullptr;
    }
    // The lookup is cleared before loading, so after a failure the core's texts stay in the
    // Chinese they are written in.
    lang::InstallLookup(nullptr);
    auto* pTranslator = new QTranslator(&app);
    const bool bEnglish = language == Language::ENGLISH;
    const bool bLoaded = bEnglish ? pTranslator->load(QStringLiteral(":/i18n/quelt_en.qm"))
                                  : pTranslator->load(QStringLiteral("qtbase_zh_CN"),
                                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!bLoaded || !QCoreApplication::installTranslator(pTranslator)) {
        delete pTranslator;
        // The translator is deleted here, so g_pInstalled stays null and nothing is left
        // installed.
        problem = bEnglish ? "the English translation is missing from the program"
                           : "Qt's Chinese translations (qt6-translations-l10n) are not installed";
        return false;
    }
    g_pInstalled = pTranslator;
    // Chinese needs no lookup because the core's sources are already Chinese; only Qt's own texts
    // are translated.
    if (bEnglish)
        lang::InstallLookup(&QtLookup);
    return true;
}
