/*
 * Shows messages and asks questions through one of two interchangeable sinks, chosen from the
 * environment. The box sink maps the message's icon and buttons to a QMessageBox and blocks until
 * it is answered; the stderr sink prints a line and takes its answers from the environment without
 * waiting.
 */
#include "ui/app/message_sink.h"

#include <QMessageBox>
#include <cstdio>

namespace tandrel {
namespace {

QMessageBox::Icon BoxIcon(AppMessage::Icon icon) {
    switch (icon) {
        case AppMessage::Icon::kInformation:
            return QMessageBox::Information;
        case AppMessage::Icon::kWarning:
            return QMessageBox::Warning;
        case AppMessage::Icon::kError:
            return QMessageBox::Critical;
        case AppMessage::Icon::kQuestion:
            return QMessageBox::Question;
        case AppMessage::Icon::kNone:
            break;
    }
    return QMessageBox::NoIcon;
}

const char* IconName(AppMessage::Icon icon) {
    switch (icon) {
        case AppMessage::Icon::kInformation:
            return "information";
        case AppMessage::Icon::kWarning:
            return "warning";
        case AppMessage::Icon::kError:
            return "error";
        case AppMessage::Icon::kQuestion:
            return "question";
        case AppMessage::Icon::kNone:
            break;
    }
    return "none";
}

}  // namespace

void BoxMessageSink::Show(const AppMessage& message, QWidget* owner) {
    QMessageBox box(BoxIcon(message.icon), message.caption, message.text, QMessageBox::Ok, owner);
    box.exec();
}

bool BoxMessageSink::Ask(const AppMessage& message, AskButtons buttons, QWidget* owner) {
    const bool yesNo = buttons == AskButtons::kYesNo;
    QMessageBox box(
        BoxIcon(message.icon), message.caption, message.text,
        yesNo ? (QMessageBox::Yes | QMessageBox::No) : (QMessageBox::Ok | QMessageBox::Cancel),
        owner);
    const int answer = box.exec();
    // Escape or closing the box yields No or Cancel, so a dismissed question counts as refused.
    return answer == (yesNo ? QMessageBox::Yes : QMessageBox::Ok);
}

QString StderrMessageSink::Line(const AppMessage& message) {
    // The id is filled in first; icon and text then go in together in a single pass, so a "%2" or
    // "%3" within the message text stays as it is. Id 308 with the error icon gives "message 308
    // error: " and the text.
    return QStringLiteral("message %1 %2: %3")
        .arg(message.textId)
        .arg(QLatin1String(IconName(message.icon)), message.text);
}

void StderrMessageSink::Show(const AppMessage& message, QWidget*) {
    std::fprintf(stderr, "%s\n", Line(message).toUtf8().constData());
    std::fflush(stderr);
}

bool StderrMessageSink::Ask(const AppMessage& message, AskButtons, QWidget*) {
    // An unset variable means yes. The comparison is case-sensitive, so "No" counts as yes too.
    const bool yes = qEnvironmentVariable("TANDREL_ANSWER") != QLatin1String("no");
    std::fprintf(stderr, "%s [%s]\n", Line(message).toUtf8().constData(), yes ? "yes" : "no");
    std::fflush(stderr);
    return yes;
}

std::unique_ptr<AppMessageSink> MakeMessageSink() {
    if (qEnvironmentVariable("TANDREL_MESSAGES") == QLatin1String("stderr")) {
        return std::make_unique<StderrMessageSink>();
    }
    return std::make_unique<BoxMessageSink>();
}

}  // namespace tandrel
