#pragma once
// Connects and logs in to the server, then disconnects.
#include "transfer/Ftp.Vossberg.Base.h"

class TFtpVossbergTestarConexao final : public TFtpVossbergBase<iFtpVossbergTestarConexao> {
public:
  static std::shared_ptr<iFtpVossbergTestarConexao> New(const QString& aUser);
  explicit TFtpVossbergTestarConexao(const QString& aUser);

  bool Executar() override;
};
