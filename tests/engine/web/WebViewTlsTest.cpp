// TLS peers are verified: a server whose certificate no authority signed is refused, and the
// error page says so.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/web/HtmlWebView.h"
#include "engine/web/WebTestUtil.h"

namespace engine {
namespace {

// A key and a certificate for 127.0.0.1 signed by that same key: valid, but trusted by nobody.
struct SelfSigned {
    // Both members are created before the constructor body runs and belong to this struct until
    // its destructor frees them.
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();

    SelfSigned() {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago until an hour ahead, so the dates give no reason for a refusal
        // and the missing authority is what is tested.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        // The first -1 has the length taken from the string; the second appends the entry at the
        // end of the name.
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer equal to subject is what makes the certificate self-signed.
        X509_set_issuer_name(cert, name);
        // Signing comes last because the signature covers every field set above; a later change
        // would invalidate it.
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

TEST(WebViewTls, ACertificateNoAuthoritySignedShowsTheErrorPage) {
    SelfSigned credentials;
    // Declared after the credentials, so it is destroyed before they are freed.
    httplib::SSLServer server(credentials.cert, credentials.key);
    ASSERT_TRUE(server.is_valid());
    int hits = 0;
    server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content("<p>secret</p>", "text/html");
    });
    // Binding is separate from listening so that the port the system picked is known before the
    // thread starts.
    const int port = server.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until the server is stopped, hence its own thread.
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    Log::SetEchoToStderr(false);
    {
        Runtime runtime;
        HtmlWebView view;
        std::vector<std::string> loaded, errors;
        WebViewOptions options;
        options.onLoaded = [&](const std::string& url) { loaded.push_back(url); };
        options.onError = [&](const std::string& message) { errors.push_back(message); };
        view.Init(options);
        view.Load("https://127.0.0.1:" + std::to_string(port) + "/");
        ASSERT_TRUE(test::RunFramesUntil(runtime, [&] { return !view.loading(); }));
        EXPECT_TRUE(loaded.empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("certificate"), std::string::npos) << errors[0];
        EXPECT_TRUE(view.showingError());
    }
    Log::SetEchoToStderr(true);
    // The handler runs once a request arrives over a finished handshake, so zero shows that the
    // client broke off before sending one.
    EXPECT_EQ(hits, 0) << "nothing was asked of an unverified server";
    // Stopping makes listen_after_bind return; joining first would wait for ever.
    server.stop();
    thread.join();
}

}  // namespace
}  // namespace engine
