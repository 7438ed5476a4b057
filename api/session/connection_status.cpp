#include "api/session/connection_status.h"

#include "core/strings/string_table.h"

namespace tandrel {

int ConnectionMessageId(ConnectionStatus status) {
    switch (status) {
        case ConnectionStatus::Unreachable:
            return 219;
        case ConnectionStatus::LoginRefused:
            return 220;
        case ConnectionStatus::AppMissing:
            return 222;
        case ConnectionStatus::NoRight:
            return 265;
        case ConnectionStatus::SessionLost:
            return 223;
        case ConnectionStatus::CertificateUntrusted:
            return text_id::kCertificateUntrusted;
        case ConnectionStatus::CertificateChanged:
            return text_id::kCertificateChanged;
        case ConnectionStatus::CertificateStoreUnreadable:
            return text_id::kCertificateStoreUnreadable;
        case ConnectionStatus::ReplyUnreadable:
            return text_id::kReplyUnreadable;
        case ConnectionStatus::ReplyTooLarge:
            return text_id::kReplyTooLarge;
        case ConnectionStatus::ErrorPage:
            return text_id::kReplyErrorPage;
        case ConnectionStatus::TooSlow:
            return text_id::kNasTooSlow;
        case ConnectionStatus::Connected:
        case ConnectionStatus::Connecting:
            break;
    }
    return 0;
}

}  // namespace tandrel
