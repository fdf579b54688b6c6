#include "shell.h"

int main() { shutdownDemo(); }
