// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/appfolder.h"
#include "base/script_table.h"

namespace qd {

namespace {

// The translators of the last call, owned by the application.
QTranslator* gProgram = nullptr;
QTranslator* gQt = nullptr;
QTranslator* gQtExtra = nullptr;
TScript gScript = TScript::Simplified;

// Answers whether there was one (its removal tells the widgets).
bool Remove(QTranslator*& t) {
    if (!t) return false;
    QCoreApplication::removeTranslator(t);
    delete t;
    t = nullptr;
    return true;
}

}  // namespace

bool InstallTranslations(QApplication& app, TScript script) {
    // The first script is the source texts' and needs no translation; Qt's
    // Simplified texts stay beneath: the Traditional ones, installed
    // later, are asked first.
    static const bool qtChinese = InstallQtTranslations(app);
    const bool removed = Remove(gProgram) | Remove(gQt) | Remove(gQtExtra);
    gScript = script;
    if (script == kScripts[0].script) {
        // The widgets hear of a change from the translators; with none
        // removed they are told here, as they show the core's texts in the
        // script too.
        if (!removed) QCoreApplication::postEvent(&app, new QEvent(QEvent::LanguageChange));
        return qtChinese;
    }

    const TScriptInfo& info = ScriptInfo(script);
    auto qs = [](std::string_view v) { return QString::fromLatin1(v.data(), qsizetype(v.size())); };
    gQt = new QTranslator(&app);
    const bool qt = gQt->load(QLocale(qs(info.qtCatalogue)), QStringLiteral("qtbase"), QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (qt)
        QCoreApplication::installTranslator(gQt);
    else
        Remove(gQt);
    // What Qt's catalogue lacks, in the script's own words.
    gQtExtra = new QTranslator(&app);
    if (gQtExtra->load(QStringLiteral(":/i18n/qt_extra_") + qs(info.locale) + QStringLiteral(".qm")))
        QCoreApplication::installTranslator(gQtExtra);
    else
        Remove(gQtExtra);

    gProgram = new QTranslator(&app);
    const bool program =
        gProgram->load(QStringLiteral(":/i18n/quadrelle_") + qs(info.locale) + QStringLiteral(".qm"));
    if (program)
        QCoreApplication::installTranslator(gProgram);
    else
        Remove(gProgram);
    return qtChinese && qt && program;
}

TScript CurrentScript() { return gScript; }

}  // namespace qd
