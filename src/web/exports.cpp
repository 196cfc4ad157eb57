// The module's C entry points for the page: each takes a JSON request and
// gives back JSON that stays valid until the next call.
#include "web/web_api.h"

#include <emscripten/emscripten.h>

#include <string>

namespace {

std::string lastAnswer;

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* hiltmark_run(const char* request) {
    lastAnswer = hiltmark::web::run(request);
    return lastAnswer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* hiltmark_offered(const char* request) {
    lastAnswer = hiltmark::web::offered(request);
    return lastAnswer.c_str();
}
}
