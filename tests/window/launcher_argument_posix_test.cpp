// What xdg-open is handed for a document's path.
#include <QTest>

#include "window/launcher_argument_posix.h"

using namespace sorvanek::window;

// Hands launcherArgument a path as raw bytes and compares the string it returns: valid UTF-8 comes
// back as the same text, while other bytes come back as a percent-encoded file URL.
class LauncherArgumentTest final : public QObject {
    Q_OBJECT

private slots:
    void theArgument_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("argument");
        QTest::newRow("plain") << QByteArray("/d/a.xls") << "/d/a.xls";
        QTest::newRow("what a shell would expand") << QByteArray("/d/$(rm x) 'q' \"x\".xls")
                                                   << "/d/$(rm x) 'q' \"x\".xls";
        QTest::newRow("Chinese in UTF-8") << QByteArray("/数据/报表.xls") << "/数据/报表.xls";
        // The bytes B1 A8 B1 ED are not valid UTF-8 and have no faithful form as text, so each
        // becomes a %XX escape; in a URL the space becomes %20 too.
        QTest::newRow("a legacy code page") << QByteArray("/d/\xb1\xa8\xb1\xed 1.xls")
                                            << "file:///d/%B1%A8%B1%ED%201.xls";
    }

    void theArgument() {
        QFETCH(QByteArray, path);
        QFETCH(QString, argument);
        QCOMPARE(launcherArgument(path.toStdString()), argument);
    }
};

QTEST_MAIN(LauncherArgumentTest)
#include "launcher_argument_posix_test.moc"
