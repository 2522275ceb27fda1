// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/storework.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/coretexts.h"
#include "app/messages.h"
#include "app/widgets.h"
#include "store/commands.h"
#include "store/store_texts.h"

namespace qd {

namespace {

// Work that ends within this time shows no dialog; user input waits meanwhile.
constexpr int kQuietMs = 400;

std::function<void(const std::string&)> g_hook;

}  // namespace

bool TBusyMark::Refused(QWidget* parent) const {
    if (!set_) return false;
    Notice(parent, CoreText(StoreText(TStoreText::LoadingBusy)));
    return true;
}

TFrmProgress::TFrmProgress(const QString& title, const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmProgress"));
    setWindowTitle(title);
    // No close button: the work cannot be broken off half-way.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    auto* lay = new QVBoxLayout(this);
    LblProgress = Named(new QLabel(text, this), "LblProgress");
    AniBusy = Named(new QProgressBar(this), "AniBusy");
    AniBusy->setRange(0, 0);  // an endless busy bar
    AniBusy->setTextVisible(false);
    lay->addWidget(LblProgress);
    lay->addWidget(AniBusy);
    setMinimumWidth(320);
}

void TFrmProgress::SetProgress(int percent, const QString& text) {
    if (!text.isEmpty()) LblProgress->setText(text);
    if (percent < 0) return;
    AniBusy->setRange(0, 100);
    AniBusy->setValue(std::min(percent, 100));
}

QString TFrmProgress::Text() const { return LblProgress->text(); }

void TFrmProgress::Finish() {
    finished_ = true;
    hide();
}

void TFrmProgress::reject() {
    if (finished_) QDialog::reject();
}

void TFrmProgress::closeEvent(QCloseEvent* e) {
    if (finished_)
        QDialog::closeEvent(e);
    else
        e->ignore();
}

bool RunStoreWork(TBusyMark& busy, QWidget* parent, const QString& title, const QString& text,
                  const TWorkBody& body) {
    if (busy.Refused(parent)) return false;
    busy.Set(true);
    TFrmProgress dlg(title, text, parent);
    const auto hook = g_hook;
    // The texts reach the dialog queued; the thread has ended before the
    // dialog goes.
    const TWorkProgress progress = [&dlg, hook](int percent, const std::string& t) {
        QMetaObject::invokeMethod(
            &dlg, [&dlg, percent, t] { dlg.SetProgress(percent, CoreMessage(t)); }, Qt::QueuedConnection);
        if (hook) hook(t);
    };
    QThread* thread = QThread::create([&] {
        if (hook) hook(std::string());
        body(progress);
    });
    QEventLoop loop;
    bool ended = false;
    QObject::connect(thread, &QThread::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QTimer quiet;
    quiet.setSingleShot(true);
    QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
    quiet.start(kQuietMs);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!ended) {
        // Input that waited reaches the modal dialog only.
        dlg.show();
        loop.exec();
    }
    thread->wait();
    delete thread;
    dlg.Finish();
    busy.Set(false);
    return true;
}

void SetStoreWorkHook(std::function<void(const std::string&)> hook) { g_hook = std::move(hook); }

}  // namespace qd
