// The program's start where it cannot show a usable window: no display to
// connect to, no font for the captions. The program itself is run.
#include <QProcess>
#include <QTemporaryDir>

#include "window/start_up.h"
#include "window_fakes.h"

using namespace sorvanek::window;
using namespace sorvanek::window::testing;

namespace {

// The program's environment, less what would let it reach a display.
QProcessEnvironment quietEnvironment(const QTemporaryDir& runtime) {
    // A copy of the test's own environment, so the removals below reach the child process but not
    // the test itself.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Wayland clients look for their socket in this directory, and fall back to a default name
    // when WAYLAND_DISPLAY is unset; the fresh directory holds no socket to find.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    return environment;
}

QStringList linesOf(const QByteArray& output) {
    // Skipping empty parts drops the piece after the final newline, so "a\n" counts as one line
    // and not two.
    return QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

// Starts the program as a child process and judges it by its exit and by what it writes to
// standard error; the last test asks the font check directly in this process. Each test gets a
// fresh directory from init, used as the child's runtime directory and, where needed, for its font
// configuration.
class ProgramStartTest final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(runtime->isValid());
        // Access for the owner alone is what a runtime directory requires. Qt warns about other
        // permissions, and one more line on standard error would break the counts of one below.
        QFile::setPermissions(runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void cleanup() { runtime.reset(); }

    void withoutADisplayOneLineAndStatusOne() {
        QProcess program;
        QProcessEnvironment environment = quietEnvironment(*runtime);
        // The xcb platform needs an X server, and with DISPLAY removed there is none to connect
        // to.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(SORVANEK_PROGRAM), {});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);  // not an abort
        QCOMPARE(program.exitCode(), 1);
        const QStringList lines = linesOf(program.readAllStandardError());
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.front().startsWith(QStringLiteral("sorvanek: cannot open the window: ")),
                 qPrintable(lines.front()));
    }

    void withoutAFontForTheCaptionsOneLineNamesThePackage() {
        // The only font directory named here is never created, so the program finds no font at
        // all. The cache lies in the temporary directory too and goes away with it.
        QFile config(runtime->filePath(QStringLiteral("fonts.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig><dir>%1</dir><cachedir>%2</cachedir>"
                                    "</fontconfig>\n")
                         .arg(runtime->filePath(QStringLiteral("no-fonts")), runtime->filePath(QStringLiteral("cache")))
                         .toUtf8());
        // Closing flushes the buffered text, so the file is complete before the program reads it.
        config.close();
        QProcess program;
        QProcessEnvironment environment = quietEnvironment(*runtime);
        // The offscreen platform needs no display, so the start gets past the connection and as
        // far as the fonts.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(SORVANEK_PROGRAM), {});
        QVERIFY(program.waitForStarted(30000));
        // waitForReadyRead watches the current read channel, which is standard output unless
        // changed; the notice comes on standard error.
        program.setReadChannel(QProcess::StandardError);
        // The line may arrive in pieces, so they are joined until a newline is seen; a wait that
        // times out or a program that ends also stops the loop.
        QByteArray output;
        while (!output.contains('\n') && program.waitForReadyRead(30000)) output += program.readAllStandardError();
        // The window is up and waits for its user; the line came before it.
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        QVERIFY(program.waitForFinished(30000));
        // Picks up whatever followed the first line, so that a second line would be counted.
        output += program.readAllStandardError();
        const QStringList lines = linesOf(output);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.front().contains(QStringLiteral("fonts-wqy-microhei")), qPrintable(lines.front()));
    }

    void theFontsHereCoverTheCaptions() {
        WindowUnderTest w;
        const QString captions = w.window->captionText();
        // These samples show that the text under test really holds the window's captions; an empty
        // text would say nothing about the fonts.
        for (const QString& caption : {QStringLiteral("包含子目录"), QStringLiteral("清除查找结果(&C)"),
                                       QStringLiteral("搜索范围")}) {
            QVERIFY2(captions.contains(caption), qPrintable(caption));
        }
        QCOMPARE(missingFontNotice(captions), std::optional<QString>());
        QVERIFY(missingFontNotice(captions + QChar(0xE000)).has_value());  // no font has a private character
    }

private:
    std::unique_ptr<QTemporaryDir> runtime;
};

QTEST_MAIN(ProgramStartTest)
#include "program_start_posix_test.moc"
