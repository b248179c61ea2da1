#pragma once
// Whether a name announces a secret: the one test behind every name-based
// redaction of the program (configuration keys that the schema does not
// declare, query parameter names in printed URLs, field names in the error
// lines of a support bundle), so that a value hidden in one place is hidden
// in all of them.
//
//   names_secret("privateKey")                      -> true
//   names_secret("AWS_SECRET_ACCESS_KEY")           -> true
//   names_secret("x_auth")                          -> true
//   names_secret("%74oken", NameForm::PercentEncoded) -> true
//   names_secret("max_memory")                      -> false
#include <string_view>

namespace corvane {

// How a name is written: as it stands, or percent-encoded as in a URL's
// query, where "%74oken" names the parameter "token".
enum class NameForm { Plain, PercentEncoded };

// The name, with ASCII capitals lowered and "_", "-", "." and white space
// dropped (a percent-encoded one decoded first), holds one of the words
// "token", "secret", "password", "passwd", "passphrase", "auth",
// "credential", "signature", "privatekey", "apikey", "accesskey" or
// "bearer". Names that merely contain a word ("author", "secretary") count
// too: a harmless value hidden costs less than a secret shown.
bool names_secret(std::string_view name, NameForm form = NameForm::Plain);

}  // namespace corvane
