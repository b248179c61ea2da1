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
//   names_secret("max_memory")                      -> false
#include <string_view>

namespace corvane {

// The name, with ASCII capitals lowered and "_", "-", "." and white space
// dropped, holds one of the words
// "token", "secret", "password", "passwd", "passphrase", "auth",
// "credential", "signature", "privatekey", "apikey", "accesskey" or
// "bearer". Names that merely contain a word ("author", "secretary") count
// too: a harmless value hidden costs less than a secret shown. A query
// parameter's name is percent-decoded before it is judged (see
// `is_secret_query_name` in util/url_redaction.hpp).
bool names_secret(std::string_view name);

}  // namespace corvane
