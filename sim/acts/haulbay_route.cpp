/*
 * Wraps a handler in the checks and decoding its act needs and adds it to the router. On a call
 * the application is checked first, then the account's right; then the fields are decoded, and
 * last the handler runs inside the With call of the Haulbay state, which supplies the world. A
 * failed check returns before any field is decoded.
 */
#include "sim/acts/haulbay_route.h"

#include "sim/router/error_codes.h"
#include "sim/state/utf8_text.h"
#include "sim/text/form_fields.h"
#include "sim/text/windows1252.h"

namespace tandrel::sim {
namespace {

std::string Decode(const std::string& bytes, BodyCoding coding) {
    return coding == BodyCoding::Utf8 ? MakeValidUtf8(bytes) : Windows1252ToUtf8(bytes);
}

}  // namespace

TextFields DecodeFields(const std::string& text, BodyCoding coding) {
    std::vector<std::pair<std::string, std::string>> pairs;
    const FormFields fields = FormFields::Parse(text);
    // Names are decoded as well as values, and each parsed pair is passed on in order, repeated
    // names included.
    for (const auto& [name, value] : fields.pairs()) {
        pairs.emplace_back(Decode(name, coding), Decode(value, coding));
    }
    return TextFields(std::move(pairs));
}

void AddHaulbayAct(ActRouter& router, HaulbayContext context, const HaulbayActInfo& act,
                   HaulbayHandler handler) {
    // The members are copied out because the lambda outlives this call, while act is only a
    // reference to the caller's object.
    const bool needsApp = act.needsApp;
    const BodyCoding coding = act.coding;
    // Built as a std::string because == on two char pointers would compare addresses, not text.
    const bool get = std::string(act.method) == "GET";
    const bool formBody = act.formBody;
    router.AddAct({act.path, act.act, act.method, true,
                   [context, needsApp, coding, get, formBody, handler](const ActCall& call) {
                       if (needsApp) {
                           const AppState app = context.nas.app();
                           if (!app.installed || !app.enabled) {
                               return HtmlStatusPage(404);
                           }
                           if (!call.account->haulbayRight) {
                               return FailureReply(error_code::kAppNotAccessible);
                           }
                       }
                       const std::string& form = get ? call.request.query : call.request.body;
                       HaulbayCall haulbayCall{
                           call, get || formBody ? DecodeFields(form, coding) : TextFields(),
                           call.account->name};
                       return context.haulbay.With(
                           [&](HaulbayWorld& world) { return handler(haulbayCall, world); });
                   }});
}

}  // namespace tandrel::sim
