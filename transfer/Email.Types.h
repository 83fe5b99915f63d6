#pragma once
// TLS options of the e-mail family, in the order of the SMTP client's own option types.
enum TIdUseTLSquar : int { utiNoTLSSupport, utiUseImplicitTLS, utiUseRequireTLS, utiUseExplicitTLS };
enum TIdSSLModequar : int { sslmiUnassigned, sslmiClient, sslmiServer, sslmiBoth };
enum TIdSSLVersionquar : int { sslviSSLv2, sslviSSLv23, sslviSSLv3, sslviTLSv1, sslviTLSv1_1, sslviTLSv1_2 };

// Settings of the e-mail family (read through Settings::Get; none has a built-in value).
namespace EmailSettings {
// PEM file of extra trust anchors for the SMTP servers' certificates.
inline constexpr const char* kSmtpCaFile = "smtp_ca_file";
// "1": logging in to an SMTP server over an unencrypted connection is allowed.
inline constexpr const char* kSmtpAllowPlainLogin = "smtp_allow_plain_login";
// Defaults of the main product's sender when its PARAMETROS row is empty.
inline constexpr const char* kDefaultHost = "email_default_host";
inline constexpr const char* kDefaultUser = "email_default_user";
inline constexpr const char* kDefaultPassword = "email_default_password";
inline constexpr const char* kDefaultSender = "email_default_sender";
// Shift key with which the main product stores PARAMETROS.EMAIL_REMETENTE_SENHA.
inline constexpr const char* kShiftKey = "email_shift_key";
}  // namespace EmailSettings
