#pragma once

#include <QString>

// The product's web pages. The host is one constant; the paths are the pages'.
namespace WebLinks {

inline QString Host() { return QStringLiteral("https://pyxdudor.example"); }
// The product support page: help, homepage, new versions.
inline QString SupportPage() { return Host() + QStringLiteral("/?mode=Products&p=pyxnotes"); }
// The author's contact page: feedback and bug reports.
inline QString ContactPage() { return Host() + QStringLiteral("/?mode=Contact"); }
// The maker's home page.
inline QString HomePage() { return Host() + QStringLiteral("/"); }

} // namespace WebLinks
