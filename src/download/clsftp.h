#pragma once

#include "download/curl_handles.h"

#include <QByteArray>
#include <QString>

#include <stop_token>

namespace korvian {

// Whether the FTP connection is protected by TLS (AUTH TLS).
enum class FtpTlsMode {
  Try,       // when the server offers it
  Required,  // fail, before the account is sent, when the server does not (the default)
  Off,
};

// A small FTP client: one object holds one login on one server; every remote operation works on
// that connection and answers with a Boolean, the reason being the server's last response
// (LastError). Remote names are taken relative to CurrentDirectory unless they begin with "/".
// The password is kept only for the session and never appears in LastError. Operations are
// synchronous; another thread may end them early through the object's stop token.
class clsFTP {
 public:
  clsFTP() = default;
  ~clsFTP();
  clsFTP(const clsFTP&) = delete;
  clsFTP& operator=(const clsFTP&) = delete;

  bool PassiveConnection() const { return passive_; }
  void setPassiveConnection(bool passive) { passive_ = passive; }
  const QString& Server() const { return server_; }
  void setServer(const QString& server) { server_ = server; }
  qint32 Port() const { return port_; }
  void setPort(qint32 port) { port_ = port; }
  bool UseBinaryMode() const { return binary_; }
  void setUseBinaryMode(bool binary) { binary_ = binary; }
  FtpTlsMode TlsMode() const { return tlsMode_; }
  void setTlsMode(FtpTlsMode mode) { tlsMode_ = mode; }
  // Once a stop is requested, a running operation fails within about a second and later ones
  // fail at once, with LastError "Cancelled".
  void setStopToken(std::stop_token stop) { stop_ = std::move(stop); }

  // Logs in on Server:Port. A failed login leaves the object disconnected.
  bool Connect(const QString& strUsername, const QString& strPassword);
  // Ends the session; false when there was none.
  bool Disconnect();

  // The last response of the server (or, when the last operation got none, why it failed);
  // errorId receives its number (the reply code, else the transfer library's error number).
  QString LastError(qint32& errorId) const;

  // The remote folder operations work in, as the server names it ("/system"); empty when not
  // connected. Setting it to a folder that cannot be entered keeps the old one.
  const QString& CurrentDirectory() const { return currentDirectory_; }
  void setCurrentDirectory(const QString& directory);

  bool Directory_Create(const QString& strDirectoryName);
  // An empty remote name keeps the local file's name.
  bool File_Upload(const QString& strLocalFile, const QString& strRemoteFile);
  bool File_Rename(const QString& strExistingFile, const QString& strNewFile);
  // The local file is replaced only by a complete copy.
  bool File_Download(const QString& strRemoteFile, const QString& strLocalFile,
                     bool bAbortIfLocalExists);
  bool File_Delete(const QString& strRemoteFile);
  bool Directory_Remove(const QString& strRemoteDirectory);

  static QString NurDateiname(const QString& Ladename);
  // The clean absolute remote path that name ("sub/", "../x", "/abs") means in folder current;
  // CurrentDirectory reads exactly this after a successful change into name.
  static QString ResolvePath(const QString& current, const QString& name);

 private:
  // Resets the handle to the session's options for one request on the given absolute remote
  // path (empty: the login folder).
  bool prepare(const QString& remotePath, bool isDirectory);
  bool perform();
  bool runCommands(const QStringList& commands);
  // The remote name as an absolute, clean path; empty when it cannot be sent safely.
  QString absolutePath(const QString& name);
  QByteArray url(const QString& remotePath, bool isDirectory) const;
  void forgetCredentials();
  void fail(const QString& reason);
  static size_t receiveResponse(char* data, size_t size, size_t count, void* self);
  static size_t readFile(char* buffer, size_t size, size_t count, void* file);
  static size_t writeFile(char* data, size_t size, size_t count, void* file);
  static int checkStop(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  bool passive_ = true;
  QString server_;
  qint32 port_ = 21;
  bool binary_ = true;
  FtpTlsMode tlsMode_ = FtpTlsMode::Required;
  std::stop_token stop_;

  CurlEasy session_;
  QByteArray user_;
  QByteArray password_;
  QString currentDirectory_;
  QString lastResponse_;
  qint32 lastResponseCode_ = 0;
  bool responseSeen_ = false;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace korvian
