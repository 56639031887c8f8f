# The libraries of the Windows build: Debian bookworm's source package versions, and the key of
# the cache folder they are built into (a change of any version builds a new one).
ZLIB_VERSION=1.2.13      ZLIB_DEB=1:1.2.13.dfsg-1
LIBFFI_VERSION=3.4.4     LIBFFI_DEB=3.4.4-1
PCRE2_VERSION=10.42      PCRE2_DEB=10.42-1
GETTEXT_VERSION=0.21     GETTEXT_DEB=0.21-12
GLIB_VERSION=2.74.6      GLIB_DEB=2.74.6-2+deb12u9
GMIME_VERSION=3.2.13     GMIME_DEB=3.2.13+dfsg-2
CURL_VERSION=7.88.1      CURL_DEB=7.88.1-10+deb12u15
QT_VERSION=6.4.2         QT_DEB=6.4.2+dfsg-10
SQLITE_VERSION=3.40.1    SQLITE_DEB=3.40.1-2+deb12u2
FREETYPE_VERSION=2.12.1  FREETYPE_DEB=2.12.1+dfsg-5+deb12u4
POPPLER_VERSION=22.12.0  POPPLER_DEB=22.12.0-2+deb12u2
WINDEPS_KEY="qt$QT_VERSION-glib$GLIB_VERSION-gmime$GMIME_VERSION-curl$CURL_VERSION-poppler$POPPLER_VERSION-1"
