#pragma once
// Registering the acts of Haulbay's scripts and of the file explorer. A Haulbay act needs the
// application installed and enabled (otherwise its scripts are not there, and the web server
// answers with a 404 page) and an account with the right to use it (5301); the file explorer
// needs the session only. Each act's fields arrive decoded from its body's encoding to UTF-8.

#include <functional>
#include <string>

#include "sim/router/act_router.h"
#include "sim/state/haulbay_state.h"
#include "sim/state/nas_state.h"
#include "sim/state/text_fields.h"

namespace tandrel::sim {

// How a body's (or a GET query's) bytes are read: UTF-8, or the client's Western code page.
enum class BodyCoding { Utf8, Ansi };

struct HaulbayCall {
    const ActCall& call;
    TextFields fields;
    std::string account;
};

using HaulbayHandler = std::function<SimReply(const HaulbayCall&, HaulbayWorld&)>;

struct HaulbayContext {
    NasState& nas;
    HaulbayState& haulbay;
};

struct HaulbayActInfo {
    const char* path;
    const char* act;
    const char* method;
    BodyCoding coding;
    bool needsApp = true;  // false: a portal script that is there without the application
    bool formBody = true;  // false: the body is no form (uploads); the fields stay empty
};

void AddHaulbayAct(ActRouter& router, HaulbayContext context, const HaulbayActInfo& act,
                   HaulbayHandler handler);

// Pairs of a form text decoded to UTF-8.
TextFields DecodeFields(const std::string& text, BodyCoding coding);

}  // namespace tandrel::sim
