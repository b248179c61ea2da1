// The one source of a precompiled-header target (cmake/CorvaneModule.cmake).
