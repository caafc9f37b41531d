// The fake web server of the login tests, built into this suite too: the
// tweet sheet's fake service and its login dialog run on it.
#include "facebook/FakeWebServer.cpp"
