/*
 * Keeps the given name and leaves the loading to the base.
 */
#include "utils/MyURLLoader.h"

MyURLLoader::MyURLLoader(std::string name) : name_(std::move(name)) {}
