// What the convert command costs in the window, against the cost of setting
// its result into the lower pane alone, measured in the same run.
#include "app/hushwrite_app.h"
#include "app/main_frame.h"
#include "platform/qt/pane_text.h"
#include "platform/qt/ui_services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// A UiServices that never waits on a user: every message goes to standard error and is answered
// Ok, every file request returns no file, and opening a document reports failure.
class SilentUi : public hushwrite::UiServices {
public:
    hushwrite::MessageAnswer ShowMessage(std::string_view text, hushwrite::MessageButtons) override
    {
        // CoreMessage turns the core's text into a QString so that it can be printed as UTF-8.
        std::fprintf(stderr, "message: %s\n", hushwrite::CoreMessage(text).toUtf8().constData());
        return hushwrite::MessageAnswer::Ok;
    }
    hushwrite::MessageAnswer ShowMessageText(const QString& text, hushwrite::MessageButtons) override
    {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        return hushwrite::MessageAnswer::Ok;
    }
    std::optional<QString> GetOpenFileName(QWidget*, const hushwrite::FileDialogRequest&) override { return {}; }
    std::optional<hushwrite::ExportChoice> GetExportFile(QWidget*, const hushwrite::FileDialogRequest&,
                                                         const hushwrite::CryptPatternList&) override
    {
        return {};
    }
    bool OpenDocument(const std::string&) override { return false; }
};

// Lines of mixed Japanese and ASCII text, about `bytes` bytes in CP932.
QString SampleText(std::size_t bytes)
{
    static const QString words[] = {QStringLiteral("暗号"), QStringLiteral("text "), QStringLiteral("パターン"),
                                    QStringLiteral("clipboard "), QStringLiteral("変換"), QStringLiteral("123 ")};
    // A fixed seed builds the same text on every run, so timings from different runs compare.
    std::mt19937 rng(1);
    QString text;
    std::size_t size = 0, line = 0;
    while (size < bytes) {
        const QString& word = words[rng() % 6];
        text += word;
        // The byte estimate counts an ASCII word at one byte per character and any other word at
        // two: "パターン" adds 8 and "text " adds 5.
        const std::size_t add = word.at(0).unicode() < 128 ? static_cast<std::size_t>(word.size())
                                                          : 2 * static_cast<std::size_t>(word.size());
        size += add;
        line += add;
        // A line ends after more than 60 bytes, and the break counts as two bytes, as CR LF. The
        // text overshoots `bytes` by at most one word and a line end.
        if (line > 60) {
            text += QLatin1Char('\n');
            size += 2;
            line = 0;
        }
    }
    return text;
}

// Takes a copy so that sorting leaves the caller's samples alone. With an even count, such as the
// 20 samples of the pane loop, it returns the upper of the two middle values.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, so that the window runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    SilentUi ui;
    // The settings live in a temporary folder, so the run neither reads nor changes the user's own
    // settings.
    hushwrite::CHushwriteApp app((folder.path() + QStringLiteral("/hushwrite")).toStdString(), ui);
    if (!app.InitInstance()) {
        std::fprintf(stderr, "the window could not start\n");
        return 1;
    }
    app.m_patternList.password = "benchmark password";
    hushwrite::CMainFrame* frame = app.mainFrame();

    // `mib << 20` turns MiB into bytes: 4 becomes 4,194,304.
    for (const std::size_t mib : {std::size_t{4}, std::size_t{20}}) {
        const QString text = SampleText(mib << 20);
        std::vector<double> convert, setOnly, decipher;
        for (int round = 0; round < 5; ++round) {
            frame->GetInputPane()->setPlainText(text);
            // Each convert starts from an empty lower pane, so an earlier result does not change
            // what setting the new one costs.
            frame->GetOutputPane()->clear();
            QElapsedTimer timer;
            timer.start();
            app.OnConvert();
            // Processing the queued events makes the timing include the layout and paint work that
            // setting the text leaves behind.
            QCoreApplication::processEvents();
            convert.push_back(timer.nsecsElapsed() / 1e6);

            // The baseline sets the same result into the cleared pane, so the ratio shows what the
            // convert adds beyond displaying its output.
            const QString result = frame->GetOutputPane()->toPlainText();
            frame->GetOutputPane()->clear();
            timer.start();
            frame->GetOutputPane()->setPlainText(result);
            QCoreApplication::processEvents();
            setOnly.push_back(timer.nsecsElapsed() / 1e6);

            // The enciphered result becomes the input, so the next convert deciphers it and the
            // round trip is timed too.
            frame->GetInputPane()->setPlainText(result);
            timer.start();
            app.OnConvert();
            QCoreApplication::processEvents();
            decipher.push_back(timer.nsecsElapsed() / 1e6);
        }
        // The goal is set for 4 MiB; 20 MiB only has to stay usable.
        std::printf("%2zu MiB text: convert %.1f ms, setting the result alone %.1f ms, ratio %.2f%s; "
                    "deciphering it back %.1f ms\n",
                    mib, Median(convert), Median(setOnly), Median(convert) / Median(setOnly),
                    mib == 4 ? " (goal <= 2)" : "", Median(decipher));
    }
    // With 20 MiB in the lower pane: typing a character and paging through.
    QPlainTextEdit* pane = frame->GetOutputPane();
    // After the last round the lower pane holds the deciphered 20 MiB text. Moving the cursor to
    // its end makes each typed character go there.
    QTextCursor end = pane->textCursor();
    end.movePosition(QTextCursor::End);
    pane->setTextCursor(end);
    std::vector<double> typing, paging;
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer timer;
        timer.start();
        pane->insertPlainText(QStringLiteral("x"));
        QCoreApplication::processEvents();
        typing.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        QScrollBar* bar = pane->verticalScrollBar();
        // Odd rounds jump to the bottom and even rounds to the middle, so every round scrolls a
        // long way.
        bar->setValue(round % 2 ? bar->maximum() : bar->maximum() / 2);
        // repaint draws at once, so the timing includes painting the lines just brought into view.
        pane->viewport()->repaint();
        paging.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("20 MiB in a pane: a typed character %.2f ms, a jump through the text %.2f ms (medians)\n",
                Median(typing), Median(paging));
    app.ExitInstance(0);
    return 0;
}
