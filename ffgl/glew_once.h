#pragma once

// Loads the GL entry points once per process, with the host's context current.
// The first result sticks: a failure fails every later instantiation too.
bool initGlewOnce();
