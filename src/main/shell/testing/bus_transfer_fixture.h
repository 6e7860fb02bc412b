#pragma once

#include "download/web_download_proxy.h"
#include "main/shell/testing/transfer_fixture.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/session/program_start.h"

namespace korvian::testing {

// Opens nothing.
class NoOpener : public SystemAPI::UrlOeffner {
 public:
  bool oeffnen(const QUrl&) override { return true; }
};

// The transfer fixture with download objects of the download server on a private bus.
class BusTransferFixture : public TransferFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.isRunning()) << bus_.error().toStdString();
    objectFactory_ = [this]() -> std::unique_ptr<WebDownloadApi> {
      auto proxy = std::make_unique<WebDownloadProxy>(bus_.connect("korvian"));
      if (!proxy->isValid()) return nullptr;
      return proxy;
    };
  }

  dbus::testing::PrivateSessionBus bus_;
  NoOpener opener_;
};

}  // namespace korvian::testing
