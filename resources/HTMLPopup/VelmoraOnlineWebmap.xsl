<?xml version="1.0" encoding="UTF-8"?>
<!-- The pop-up of a map note: its title, description and picture, from a list of Field elements. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html"/>
  <xsl:template match="/">
    <html>
      <body>
        <h3><xsl:value-of select="//Field[@name = 'TITLE']"/></h3>
        <p><xsl:value-of select="//Field[@name = 'DESCRIPTION']"/></p>
        <xsl:for-each select="//Field[@name = 'Image_Link_URL'][starts-with(., 'http')]">
          <img src="{.}" alt=""/>
        </xsl:for-each>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
