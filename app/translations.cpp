// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/appfolder.h"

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
    // Qt's Simplified texts stay beneath: the Traditional ones, installed
    // later, are asked first.
    static const bool qtChinese = InstallQtTranslations(app);
    const bool removed = Remove(gProgram) | Remove(gQt) | Remove(gQtExtra);
    gScript = script;
    if (script == TScript::Simplified) {
        // The widgets hear of a change from the translators; with none
        // removed they are told here, as they show the core's texts in the
        // script too.
        if (!removed) QCoreApplication::postEvent(&app, new QEvent(QEvent::LanguageChange));
        return qtChinese;
    }

    // Qt ships one Traditional translation, Taiwan's; Hong Kong takes it too.
    gQt = new QTranslator(&app);
    const bool qt = gQt->load(QLocale(QLocale::Chinese, QLocale::Taiwan), QStringLiteral("qtbase"),
                              QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (qt)
        QCoreApplication::installTranslator(gQt);
    else
        Remove(gQt);
    // What Qt's catalogue lacks, in the script's own words.
    gQtExtra = new QTranslator(&app);
    if (gQtExtra->load(script == TScript::Taiwan ? QStringLiteral(":/i18n/qt_extra_zh_TW.qm")
                                                 : QStringLiteral(":/i18n/qt_extra_zh_HK.qm")))
        QCoreApplication::installTranslator(gQtExtra);
    else
        Remove(gQtExtra);

    gProgram = new QTranslator(&app);
    const QString file = script == TScript::Taiwan ? QStringLiteral(":/i18n/quadrelle_zh_TW.qm")
                                                   : QStringLiteral(":/i18n/quadrelle_zh_HK.qm");
    const bool program = gProgram->load(file);
    if (program)
        QCoreApplication::installTranslator(gProgram);
    else
        Remove(gProgram);
    return qtChinese && qt && program;
}

TScript CurrentScript() { return gScript; }

}  // namespace qd
