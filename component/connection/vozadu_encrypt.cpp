// Seals a database password for the "password=" line of Vurerirer.dbc.
//   vozadu-encrypt [--key KEY]          reads the password from standard input
//   vozadu-encrypt [--key KEY] PASSWORD
// The key defaults to the one the program hands to the component.
#include "PasswordCipher.h"

#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    std::string key = "UrjkdgkspPlm";
    std::string password;
    bool havePassword = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--key") == 0 && i + 1 < argc) {
            key = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || havePassword) {
            std::cerr << "usage: vozadu-encrypt [--key KEY] [PASSWORD]\n";
            return 2;
        } else {
            password = argv[i];
            havePassword = true;
        }
    }
    if (!havePassword && !std::getline(std::cin, password)) {
        std::cerr << "vozadu-encrypt: no password given\n";
        return 2;
    }
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    std::cout << vozadu::EncryptPassword(password, key) << '\n';
    return 0;
}
