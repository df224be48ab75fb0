/*
 * Defines the category; logging rules select it by the quoted name.
 */
#include "core/signin/SigninLog.h"

Q_LOGGING_CATEGORY(lcSignin, "ncrdesk.signin")
