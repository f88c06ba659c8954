#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace folianto {

// Windows-1252, the 8-bit coding of volume text and user files. Qt has no
// codec for it built in, so the table is ours.
char16_t Cp1252ToUnicode(unsigned char byte);
QString FromCp1252(QByteArrayView bytes);

// Characters that Windows-1252 cannot hold become `replacement`.
QByteArray ToCp1252(QStringView text, char replacement = '?');
bool UnicodeToCp1252(char16_t ch, unsigned char& byte);

// Lower/upper case of Windows-1252 letters, byte to byte.
unsigned char Cp1252Lower(unsigned char byte);
unsigned char Cp1252Upper(unsigned char byte);
QByteArray Cp1252Lower(QByteArrayView bytes);

}
