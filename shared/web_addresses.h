// Every web address the suite shows or opens, in one table for the game and the studio. Hosts stay under
// example.com until real ones exist; the studio's About picture shows the same hosts.
#pragma once

#define WEB_BRAND_HOST "fotoplay.example.com"
#define WEB_BRAND_SITE "https://" WEB_BRAND_HOST "/"
#define WEB_HELP_PATH "/software/fotoplay_help.asp"
#define WEB_HELP_PAGE "https://" WEB_BRAND_HOST WEB_HELP_PATH
#define WEB_MAKER_SITE "https://www.kelvane.example.com/"
#define WEB_PARTNER_SITE "https://partner.example.com/"
