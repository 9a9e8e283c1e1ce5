#include <gtest/gtest.h>

#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "qtcommon/ProgressForm.h"
#include "qtcommon/QtPlatform.h"

namespace mivo {
namespace {

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_gui_qtcommon";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] auto* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

struct SeenBox {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
};

/// Waits for the next message box, notes what it shows and presses the button with `press`.
void AnswerNextBox(SeenBox& seen, const QString& press) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, press] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            seen.Title = box->windowTitle();
            seen.Text = box->text();
            seen.Icon = box->icon();
            QAbstractButton* target = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                seen.Buttons << button->text().remove(QLatin1Char('&'));
                if (seen.Buttons.back() == press)
                    target = button;
            }
            timer->stop();
            timer->deleteLater();
            if (target)
                target->click();
            else
                box->reject();
            return;
        }
    });
    timer->start();
}

TEST(QtPlatform, MessageBoxesShowTheirKindButtonsAndAnswer) {
    TQtPlatform platform;
    struct Case {
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        QString Press;
        TModalResult Expected;
        QString Title;
        QMessageBox::Icon Icon;
    };
    const Case cases[] = {
        {TMsgDlgType::mtConfirmation,
         {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
         "No",
         mrNo,
         "Confirm",
         QMessageBox::Question},
        {TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, "OK", mrOk, "Warning", QMessageBox::Warning},
        {TMsgDlgType::mtError,
         {TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbCancel},
         "Retry",
         mrRetry,
         "Error",
         QMessageBox::Critical},
        {TMsgDlgType::mtInformation,
         {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbAll},
         "All",
         mrAll,
         "Information",
         QMessageBox::Information},
    };
    for (const auto& c : cases) {
        SeenBox seen;
        AnswerNextBox(seen, c.Press);
        EXPECT_EQ(platform.MessageDlg("first\r\nsecond\n\rthird\rfourth", c.Type, c.Buttons), c.Expected);
        EXPECT_EQ(seen.Title, c.Title);
        EXPECT_EQ(seen.Icon, c.Icon);
        EXPECT_EQ(seen.Text, QStringLiteral("first\nsecond\nthird\nfourth"));
        EXPECT_EQ(seen.Buttons.size(), static_cast<qsizetype>(c.Buttons.size()));
    }
}

TEST(QtPlatform, AWorkerThreadsMessageIsShownByTheInterfaceThread) {
    TQtPlatform platform;
    SeenBox seen;
    AnswerNextBox(seen, "Yes");
    TModalResult answer = mrNone;
    bool done = false;
    std::thread worker([&] {
        answer = platform.MessageDlg("Export?", TMsgDlgType::mtConfirmation,
                                     {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
        QMetaObject::invokeMethod(
            qApp, [&] { done = true; }, Qt::QueuedConnection);
    });
    // The worker waits for the interface thread, so that thread keeps processing events until the
    // answer is back (never joining a worker that still waits for it).
    QDeadlineTimer deadline(10000);
    while (!done && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    if (!done) {
        worker.detach();
        FAIL() << "the message box was never answered";
    }
    worker.join();
    EXPECT_EQ(answer, mrYes);
    EXPECT_EQ(seen.Text, QStringLiteral("Export?"));
}

TEST(ProgressForm, ShowsCaptionTextsAndTheStateOfAJob) {
    TProgressForm form;
    EXPECT_EQ(form.Caption(), QStringLiteral("Bezig ..."));
    EXPECT_EQ(form.MainText(), QStringLiteral("Patience please ..."));
    form.show();
    auto callback = form.Callback();
    callback(40, "Loading grid cells");
    EXPECT_EQ(form.MainText(), QStringLiteral("Loading grid cells"));
    EXPECT_EQ(form.Position(), 40);
    callback(150, "");
    EXPECT_EQ(form.MainText(), QStringLiteral("Please wait ..."));
    EXPECT_EQ(form.Position(), 100);

    // From a worker the update is queued to the interface thread.
    std::thread worker([&] { callback(70, "Calculating"); });
    worker.join();
    EXPECT_EQ(form.Position(), 100);
    QApplication::processEvents();
    EXPECT_EQ(form.Position(), 70);
    EXPECT_EQ(form.MainText(), QStringLiteral("Calculating"));

    form.SetCancelable(true);
    EXPECT_FALSE(form.CancelRequested());
    form.findChild<QPushButton*>()->click();
    EXPECT_TRUE(form.CancelRequested());
}

}  // namespace
}  // namespace mivo
