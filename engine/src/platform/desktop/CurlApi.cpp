/*
 * Fills a table of libcurl function pointers when Curl() is first called and hands the same table
 * to every later caller. Curl() goes through LoadOnce, which runs Load a single time: it opens the
 * library, binds the symbols and calls curl_global_init last. If one of these steps fails, Curl()
 * returns null for the rest of the run.
 */
#include "platform/desktop/CurlApi.h"

#include <string>

#include "orvane/engine/Log.h"
#include "platform/SharedLibrary.h"

namespace Orvane {

bool CurlApi::Load(SharedLibrary& library) {
    // The second name is tried only when the first does not load.
    if (!library.Open({"libcurl.so.4", "libcurl-gnutls.so.4"})) return false;
    // Bind casts the symbol to the member's type unchecked, so each name must belong to its
    // member. A missing symbol does not stop the sequence; Bound() is tested after the last one,
    // before global_init is called through its pointer.
    library.Bind(global_init, "curl_global_init");
    library.Bind(multi_init, "curl_multi_init");
    library.Bind(multi_cleanup, "curl_multi_cleanup");
    library.Bind(multi_add_handle, "curl_multi_add_handle");
    library.Bind(multi_remove_handle, "curl_multi_remove_handle");
    library.Bind(multi_perform, "curl_multi_perform");
    library.Bind(multi_info_read, "curl_multi_info_read");
    library.Bind(multi_strerror, "curl_multi_strerror");
    library.Bind(multi_fdset, "curl_multi_fdset");
    library.Bind(multi_timeout, "curl_multi_timeout");
    library.Bind(easy_init, "curl_easy_init");
    library.Bind(easy_cleanup, "curl_easy_cleanup");
    library.Bind(easy_setopt, "curl_easy_setopt");
    library.Bind(easy_getinfo, "curl_easy_getinfo");
    library.Bind(easy_strerror, "curl_easy_strerror");
    library.Bind(slist_append, "curl_slist_append");
    library.Bind(slist_free_all, "curl_slist_free_all");
    library.Bind(url, "curl_url");
    library.Bind(url_cleanup, "curl_url_cleanup");
    library.Bind(url_set, "curl_url_set");
    library.Bind(url_get, "curl_url_get");
    library.Bind(free, "curl_free");
    // curl_global_init is not thread-safe and must precede every other curl call: the once of the
    // load gives both.
    return library.Bound() && global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

const CurlApi* Curl() {
    // The static keeps the outcome, null included, so a failure is logged once however often
    // callers ask.
    static const CurlApi* const api = [] {
        std::string error;
        const CurlApi* loaded = LoadOnce<CurlApi>(&error);
        if (!loaded)
            Log::Error("WebClient",
                       "No web requests: " + (error.empty() ? std::string("curl_global_init failed") : error));
        return loaded;
    }();
    return api;
}

}  // namespace Orvane
