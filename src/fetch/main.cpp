// gloamhold-fetch: the remote configuration's transfer, in a process of its own so the game never maps
// libcurl and the TLS, name-service and protocol libraries behind it (about 5 MB resident).
//
//   gloamhold-fetch TIMEOUT_MS MAX_BYTES URL
//
// The arguments are read by position only: nothing in the address can turn into an option. The answer on
// standard output is one line, then for a transfer that ended the body (at most MAX_BYTES):
//   ok STATUS\n BODY      the transfer ended; STATUS is the HTTP status (0 for a file)
//   toolarge\n            the body passed MAX_BYTES
//   timeout\n             the whole transfer took longer than TIMEOUT_MS
//   error MESSAGE\n       anything else that stopped it
// The game judges the status and the body; this program only moves bytes.
#include <curl/curl.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Transfer {
    size_t maxBytes = 0;
    bool tooLarge = false;
    std::string body;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

bool writeAll(const std::string& s) {
    size_t at = 0;
    while (at < s.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, s.data() + at, s.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

// A message on one line: the reader takes everything up to the first newline.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

bool positive(const char* text, long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && out > 0;
}

}  // namespace

int main(int argc, char** argv) {
    long long timeoutMillis = 0, maxBytes = 0;
    if (argc != 4 || !positive(argv[1], timeoutMillis) || !positive(argv[2], maxBytes)) {
        writeAll("error usage: gloamhold-fetch TIMEOUT_MS MAX_BYTES URL\n");
        return 2;
    }
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        writeAll("error the transfer library could not start\n");
        return 1;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        writeAll("error the transfer could not be set up\n");
        return 1;
    }
    Transfer t;
    t.maxBytes = static_cast<size_t>(maxBytes);
    char curlError[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, argv[3]);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMillis));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMillis));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    curl_global_cleanup();
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) return writeAll("toolarge\n") ? 0 : 1;
    if (rc == CURLE_OPERATION_TIMEDOUT) return writeAll("timeout\n") ? 0 : 1;
    if (rc != CURLE_OK)
        return writeAll("error " + oneLine(curlError[0] ? curlError : curl_easy_strerror(rc)) + "\n") ? 0 : 1;
    return writeAll("ok " + std::to_string(status) + "\n" + t.body) ? 0 : 1;
}
