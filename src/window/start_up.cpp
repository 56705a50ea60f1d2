/*
 * Catches Qt's messages during start-up and checks the installed fonts for the characters of the
 * window's captions. A Qt message handler is a plain function without context, so holdMessage
 * shares the program name and the held messages with StartUpMessages through variables at file
 * level.
 */
#include "window/start_up.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <QFontDatabase>
#include <QRawFont>

namespace sorvanek::window {
namespace {

std::string startingProgram;
std::vector<std::string> heldMessages;

void holdMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    const std::string text = message.toStdString();
    if (type != QtFatalMsg) {
        heldMessages.push_back(text);
        return;
    }
    // The first message held is the platform's own reason ("could not
    // connect to display :0"); Qt's fatal one only says that no platform
    // plugin could start, over several lines.
    std::string reason = heldMessages.empty() ? text : heldMessages.front();
    reason = reason.substr(0, reason.find('\n'));
    while (!reason.empty() && reason.back() == ' ') reason.pop_back();
    std::fprintf(stderr, "%s: cannot open the window: %s\n", startingProgram.c_str(), reason.c_str());
    std::fflush(stderr);
    // Returning would let Qt abort. _Exit runs no destructors, so the held messages are not
    // written as well.
    std::_Exit(1);
}

}  // namespace

StartUpMessages::StartUpMessages(std::string program) {
    startingProgram = std::move(program);
    // Installed only after the name is stored, since a fatal message needs it.
    qInstallMessageHandler(holdMessage);
}

StartUpMessages::~StartUpMessages() {
    qInstallMessageHandler(nullptr);
    for (const std::string& message : heldMessages) std::fprintf(stderr, "%s\n", message.c_str());
    heldMessages.clear();
}

std::optional<QString> missingFontNotice(const QString& captions) {
    // UCS-4 gives one number per character, even for those that take two UTF-16 units.
    const QList<uint> needed = captions.toUcs4();
    for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
        const QRawFont font = QRawFont::fromFont(QFont(family), QFontDatabase::SimplifiedChinese);
        if (!font.isValid()) continue;
        bool coversAll = true;
        for (const uint character : needed) {
            // A family listed for Simplified Chinese may still lack some characters, so each one
            // above ASCII is looked up.
            if (character > 0x7F && !font.supportsCharacter(character)) {
                coversAll = false;
                break;
            }
        }
        if (coversAll) return std::nullopt;
    }
#ifdef _WIN32
    return QStringLiteral("sorvanek: no installed font shows the window's Chinese captions; install a font that "
                          "covers Simplified Chinese");
#else
    return QStringLiteral("sorvanek: no installed font shows the window's Chinese captions; install "
                          "fonts-wqy-microhei (apt install fonts-wqy-microhei)");
#endif
}

}  // namespace sorvanek::window
