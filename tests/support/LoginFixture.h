#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <QUrlQuery>
#include <memory>
#include <string>

#include "device/Browser.h"
#include "sharing/BrowserLogin.h"
#include "support/EventLoop.h"
#include "support/LocalHttpServer.h"

namespace testing_support {

// A fake authorization server with a token endpoint on 127.0.0.1, and a
// browser that follows the authorization address to the app's loopback
// listener the way the system browser would.
class LoginFixture : public ::testing::Test {
  public:
    // What the authorization dialog answers; Closed: the user shuts the
    // browser, nothing comes back; ForgedFirst: a page the user opened
    // earlier sends the browser to the app's listener with a code and state
    // of its own, then the dialog grants.
    enum class Dialog { Grant, Deny, WrongState, ServiceError, Closed, ForgedFirst };
    enum class TokenAnswer { Token, Status500, BadJson, Refused, Silent };

  protected:
    static constexpr const char* CODE = "the-code";
    static constexpr const char* TOKEN = "EAAtoken-9f8e7d6c5b4a";

    static void SetUpTestSuite() {
        if (QCoreApplication::instance()) return;
        static int argc = 1;
        static char name[] = "test_facebook";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }

    LoginFixture() : browserScope_([this] { return std::make_unique<FollowingBrowser>(*this); }) {
        server_.route("/dialog/oauth", [this](const LocalHttpServer::Request& request) {
            return dialogAnswer(request);
        });
        server_.route("/oauth/access_token", [this](const LocalHttpServer::Request&) {
            return tokenAnswerOf(tokenAnswer_);
        });
    }

    device::BrowserLogin::Settings loginSettings() const {
        device::BrowserLogin::Settings settings;
        settings.authorizationUrl = server_.base() + "/dialog/oauth";
        settings.tokenUrl = server_.base() + "/oauth/access_token";
        settings.clientId = "1234567890";
        settings.scopes = {"user_photos"};
        settings.answerTimeoutMs = 2000;
        settings.requestTimeoutMs = 500;
        return settings;
    }

    // The form fields of a request body.
    static std::map<std::string, std::string> formOf(const std::string& body) {
        std::map<std::string, std::string> fields;
        const QUrlQuery form(QString::fromStdString(body));
        for (const auto& [key, value] : form.queryItems(QUrl::FullyDecoded)) {
            fields[key.toStdString()] = value.toStdString();
        }
        return fields;
    }

    LocalHttpServer server_;
    Dialog dialog_ = Dialog::Grant;
    TokenAnswer tokenAnswer_ = TokenAnswer::Token;
    // Addresses the browser was asked to open.
    std::vector<std::string> opened_;
    // The pages the browser ended on, as they came.
    std::vector<std::string> pages_;
    // The status and page the app's listener gave the forged answer.
    int forgedStatus_ = 0;
    std::string forgedPage_;

  private:
    bool follow(const std::string& url) {
        opened_.push_back(url);
        if (dialog_ == Dialog::Closed) return true;
        if (dialog_ == Dialog::ForgedFirst) {
            forge(url);
            return true;
        }
        visit(url);
        return true;
    }

    void visit(const std::string& url) {
        QNetworkRequest request{QUrl(QString::fromStdString(url))};
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(5000);
        QNetworkReply* reply = browser_.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            pages_.push_back(reply->readAll().toStdString());
            reply->deleteLater();
        });
    }

    // The forged answer to the app's listener first; once it is answered,
    // the dialog's own.
    void forge(const std::string& url) {
        const QUrlQuery ask(QUrl(QString::fromStdString(url)).query());
        QUrl forged(ask.queryItemValue("redirect_uri", QUrl::FullyDecoded));
        forged.setQuery("code=forged-code&state=forged-state");
        QNetworkReply* reply = browser_.get(QNetworkRequest(forged));
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, url] {
            reply->deleteLater();
            forgedStatus_ = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            forgedPage_ = reply->readAll().toStdString();
            visit(url);
        });
    }

    LocalHttpServer::Response dialogAnswer(const LocalHttpServer::Request& request) {
        const auto field = [&](const char* key) {
            const auto found = request.query.find(key);
            return found == request.query.end() ? std::string() : found->second;
        };
        QUrl back(QString::fromStdString(field("redirect_uri")));
        QUrlQuery answer;
        const std::string state = field("state");
        switch (dialog_) {
            case Dialog::Grant:
            case Dialog::ForgedFirst:
                answer.addQueryItem("code", CODE);
                answer.addQueryItem("state", QString::fromStdString(state));
                break;
            case Dialog::Deny:
                answer.addQueryItem("error", "access_denied");
                answer.addQueryItem("error_reason", "user_denied");
                answer.addQueryItem("error_description", "Permissions error");
                answer.addQueryItem("state", QString::fromStdString(state));
                break;
            case Dialog::WrongState:
                answer.addQueryItem("code", CODE);
                answer.addQueryItem("state", "someone-elses-state");
                break;
            case Dialog::ServiceError:
                answer.addQueryItem("error", "server_error");
                answer.addQueryItem("error_description", "Try again later");
                answer.addQueryItem("state", QString::fromStdString(state));
                break;
            case Dialog::Closed:
                break;
        }
        back.setQuery(answer);
        return LocalHttpServer::Response::redirect(back.toString(QUrl::FullyEncoded).toStdString());
    }

    static LocalHttpServer::Response tokenAnswerOf(TokenAnswer kind) {
        LocalHttpServer::Response response;
        switch (kind) {
            case TokenAnswer::Token:
                response.body = std::string(R"({"access_token":")") + TOKEN +
                                R"(","token_type":"bearer","expires_in":5183944})";
                break;
            case TokenAnswer::Status500:
                response.status = 500;
                response.body = "<html>oops</html>";
                response.contentType = "text/html";
                break;
            case TokenAnswer::BadJson:
                response.body = R"({"access_token": "EAA)";
                break;
            case TokenAnswer::Refused:
                response.status = 400;
                response.body =
                    R"({"error":{"message":"This authorization code has been used.","type":"OAuthException","code":100}})";
                break;
            case TokenAnswer::Silent:
                response.silent = true;
                break;
        }
        return response;
    }

    // The browser the logins open: it follows the address through this
    // fixture.
    class FollowingBrowser : public device::Browser {
      public:
        explicit FollowingBrowser(LoginFixture& fixture) : fixture_(fixture) {}
        bool open(const std::string& url) override { return fixture_.follow(url); }

      private:
        LoginFixture& fixture_;
    };

    QNetworkAccessManager browser_;
    device::Browser::Factory::Scope browserScope_;
};

}  // namespace testing_support
