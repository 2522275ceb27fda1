// SPDX-License-Identifier: GPL-3.0-or-later
// quadrelle: the desktop workbench.
#include <QApplication>
#include <QLocale>
#include <QTimer>

#include "app/appfolder.h"
#include "app/frmmain.h"
#include "app/translations.h"
#include "app/winconfig.h"
#include "base/inifile.h"
#include "base/os.h"
#include "store/case_store.h"

int main(int argc, char** argv) {
    // The case store exists before any window and outlives them all.
    qd::TCaseStore store;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quadrelle"));
    QApplication::setOrganizationName(QStringLiteral("quadrelle"));
    // No display name: the platform would append it to every window title,
    // and the main window's caption already is the program's name.
    qd::InstallDesktopIdentity(app);
    // The script of the window's texts: the one chosen in the settings, or
    // at first the system language's; set before the window shows a text.
    const QString folder = qd::ApplicationFolder();
    const qd::TScript fallback = qd::ScriptOfLocale(QLocale::system().name().toStdString());
    qd::InstallTranslations(
        app, qd::ReadScript(qd::CIniFile((folder + "dat/qdlinit.ini").toStdString()), fallback));
    // Windows may lack a Ming face with the Traditional forms: the program
    // then draws in the AR PL UMing it ships.
    qd::LoadShippedMingFace(QString::fromStdString(qd::os::ProgramFolder()));
    qd::InstallFontSubstitutes();
    qd::TFrmMain w(folder, &store);
    w.show();

    // Documentation hook: QUADRELLE_SCREENSHOT=file.png casts the panel's
    // moment (QUADRELLE_MOMENT=YYYY-MM-DD-HH-MM), saves the window and quits.
    const QString shot = qEnvironmentVariable("QUADRELLE_SCREENSHOT");
    if (!shot.isEmpty()) {
        QTimer::singleShot(800, &w, [&w, shot] {
            const QStringList m = qEnvironmentVariable("QUADRELLE_MOMENT").split('-');
            if (m.size() == 5)
                w.SetPanelMoment(m[0].toInt(), m[1].toInt(), m[2].toInt(), m[3].toInt(), m[4].toInt());
            w.BtnPaiClick();
            QTimer::singleShot(800, &w, [&w, shot] {
                w.grab().save(shot);
                QApplication::exit(0);
            });
        });
    }
    return app.exec();
}
