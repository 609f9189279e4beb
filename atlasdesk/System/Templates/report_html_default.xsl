<?xml version="1.0" encoding="UTF-8"?>
<!-- The workspace's reports as HTML: title, date and time, then sections and tables, each
     report row one table row. The report's "file_extension" parameter would change the
     written file's extension; HTML is the default. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"
              doctype-public="-//W3C//DTD HTML 4.01//EN"/>

  <xsl:template match="/report">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title><xsl:value-of select="title"/></title>
        <style type="text/css">
          body { font-family: sans-serif; font-size: 10pt; margin: 12px; }
          h1 { font-size: 14pt; color: #1F3A68; border-bottom: 2px solid #1F3A68; }
          h2 { font-size: 12pt; color: #1F3A68; }
          table.report { border-collapse: collapse; width: 100%; margin-bottom: 12px; }
          table.report th { background: #DCE4F0; text-align: left; border: 1px solid #9AA8BD; padding: 2px 4px; }
          table.report td { border: 1px solid #C8D0DC; padding: 2px 4px; vertical-align: top; }
          table.report td.number, table.report th.number { text-align: right; }
          .header { color: #555555; }
          .elapsed { color: #555555; font-size: 8pt; }
        </style>
      </head>
      <body>
        <h1><xsl:value-of select="title"/></h1>
        <p class="header">
          <xsl:value-of select="date"/><xsl:text> </xsl:text><xsl:value-of select="time"/>
          <xsl:for-each select="filename/file">
            <br/><xsl:apply-templates select="."/>
          </xsl:for-each>
        </p>
        <xsl:apply-templates select="*[not(self::title or self::resource_path or self::date or self::time or self::filename or self::elapsed_time)]"/>
        <xsl:if test="elapsed_time">
          <p class="elapsed">Elapsed time: <xsl:value-of select="elapsed_time"/></p>
        </xsl:if>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="section">
    <h2><xsl:value-of select="title"/></h2>
    <xsl:apply-templates select="*[not(self::title)]"/>
  </xsl:template>

  <xsl:template match="contents">
    <ul class="contents">
      <xsl:for-each select="/report/section">
        <li><xsl:value-of select="title"/></li>
      </xsl:for-each>
    </ul>
  </xsl:template>

  <xsl:template match="table">
    <!-- The numeric columns' positions, "|2||4|", found once for the whole table. -->
    <xsl:variable name="numbers">
      <xsl:for-each select="columns/column">
        <xsl:if test="@data_type = 'number'">|<xsl:value-of select="position()"/>|</xsl:if>
      </xsl:for-each>
    </xsl:variable>
    <xsl:if test="not(@suppress_title = 'true') and string(title) != ''">
      <h2><xsl:value-of select="title"/></h2>
    </xsl:if>
    <table class="report">
      <xsl:if test="columns">
        <thead>
          <tr>
            <xsl:for-each select="columns/column">
              <th>
                <xsl:if test="@data_type = 'number'"><xsl:attribute name="class">number</xsl:attribute></xsl:if>
                <xsl:apply-templates/>
              </th>
            </xsl:for-each>
          </tr>
        </thead>
      </xsl:if>
      <tbody>
        <xsl:apply-templates select="row">
          <xsl:with-param name="numbers" select="$numbers"/>
        </xsl:apply-templates>
      </tbody>
    </table>
  </xsl:template>

  <xsl:template match="row">
    <xsl:param name="numbers"/>
    <tr>
      <xsl:if test="@html_style"><xsl:attribute name="style"><xsl:value-of select="@html_style"/></xsl:attribute></xsl:if>
      <xsl:apply-templates select="cell">
        <xsl:with-param name="numbers" select="$numbers"/>
      </xsl:apply-templates>
    </tr>
  </xsl:template>

  <xsl:template match="cell">
    <xsl:param name="numbers"/>
    <td>
      <xsl:if test="@html_style"><xsl:attribute name="style"><xsl:value-of select="@html_style"/></xsl:attribute></xsl:if>
      <xsl:if test="contains($numbers, concat('|', position(), '|'))"><xsl:attribute name="class">number</xsl:attribute></xsl:if>
      <xsl:apply-templates/>
    </td>
  </xsl:template>

  <xsl:template match="text"><xsl:value-of select="."/></xsl:template>
  <xsl:template match="linebreak"><br/></xsl:template>

  <xsl:template match="file">
    <a href="{@filename}"><xsl:value-of select="."/></a>
  </xsl:template>

  <!-- A cross-probe link: the process and its parameters travel in the link's title. -->
  <xsl:template match="callback">
    <span class="callback">
      <xsl:if test="@process"><xsl:attribute name="title"><xsl:value-of select="@process"/><xsl:if test="@parameters">:<xsl:value-of select="@parameters"/></xsl:if></xsl:attribute></xsl:if>
      <xsl:apply-templates/>
    </span>
  </xsl:template>
</xsl:stylesheet>
